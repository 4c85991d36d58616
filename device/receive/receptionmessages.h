#pragma once

#include <QString>

// Texts the reception shows. The refusals of malformed input say what was wrong.
namespace ReceptionText {
inline const QString Caption = QStringLiteral("Прием данных");
// %1: the port being tried.
inline const QString WaitingOnPort = QStringLiteral("Ожидание готовности прибора на порту %1 ...");
inline const QString Receiving = QStringLiteral("Идет прием информации ...");
inline const QString DeviceName = QStringLiteral("Ortan - LK7");
inline const QString NotFound =
    QStringLiteral("Прибор не обнаружен! Проверте правильность подключения согласно инструкции!");
// The ports a failed search tried, one line each: the port, then what became of it.
inline const QString PortsTried = QStringLiteral("Проверенные порты:");
inline const QString PortSilent = QStringLiteral("порт открыт, прибор не ответил");
inline const QString PortAbsent = QStringLiteral("порт отсутствует");
inline const QString PortBusy = QStringLiteral("порт занят другой программой");
#ifdef Q_OS_WIN
inline const QString PortDenied = QStringLiteral("нет доступа к порту");
#else
inline const QString PortDenied = QStringLiteral(
    "нет прав доступа к порту: добавьте пользователя в группу dialout и войдите снова");
#endif
// %1: the system's reason.
inline const QString PortRefused = QStringLiteral("порт не открывается: %1");
// What the window and lk7 add to the device-not-found message.
inline const QString ChoosePortInMenu =
    QStringLiteral("Порт прибора можно выбрать в меню «Сервис» → «Порт прибора…».");
inline const QString ChoosePortOnCommandLine =
    QStringLiteral("Порт прибора можно указать: --port УСТРОЙСТВО (порты системы: lk7 ports).");
inline const QString FoundOnPort = QStringLiteral("Прибор найден на порту %1");
inline const QString WrongDevice = QStringLiteral("Вы подключили не тот прибор !");
inline const QString NoData = QStringLiteral("Нет данных для передачи!");

inline const QString Overrun = QStringLiteral(
    "Ошибка приема: прибор передал больше 262144 символов, буфер приема переполнен.");
inline const QString Oversize = QStringLiteral("Ошибка приема: кадр данных длиннее 65536 байт.");
inline const QString OddLength = QStringLiteral("Ошибка приема: нечетное число символов в кадре.");
inline const QString EmptyFrame = QStringLiteral("Ошибка приема: пустой кадр.");
inline const QString EndWithoutStart =
    QStringLiteral("Ошибка приема: конец кадра получен без начала кадра.");
inline const QString ShortIdentification =
    QStringLiteral("Ошибка приема: кадр идентификации короче 16 байт.");
inline const QString PortLost =
    QStringLiteral("Связь с прибором потеряна: порт закрылся во время приема.");
// %1: seconds without a character.
inline const QString Silent = QStringLiteral("Прибор не передает данные %1 с, прием прерван.");
// %1: the character's code in hexadecimal.
inline const QString BadCharacter =
    QStringLiteral("Ошибка приема: недопустимый символ 0x%1 в кадре.");
} // namespace ReceptionText
