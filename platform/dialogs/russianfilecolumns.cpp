/*
 * Gives the file dialog's detail view Russian column headers, and Russian display text for size,
 * type and date built from the source model's QFileInfo. The name column, other roles and any
 * source model that is not a QFileSystemModel pass through unchanged.
 */
#include "platform/dialogs/russianfilecolumns.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>

namespace {

// Section numbers in QFileSystemModel's column order: name, size, type, date modified.
enum Column
{
    Name,
    Size,
    Type,
    Modified
};

} // namespace

QString russianFileSize(qint64 bytes)
{
    static const char *const units[] = {"КБ", "МБ", "ГБ", "ТБ"};
    if (bytes < 1024)
        return QStringLiteral("%1 байт").arg(bytes);
    double size = double(bytes) / 1024;
    int unit = 0;
    // Divides by 1024 until the value is below 1024 or the unit is ТБ. For example, 1,572,864
    // bytes gives 1536, then 1.5 with unit 1, so "1,5 МБ". Beyond terabytes the number simply
    // grows in ТБ.
    while (size >= 1024 && unit < 3) {
        size /= 1024;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(QLocale(QLocale::Russian).toString(size, 'f', 1),
                                       QString::fromUtf8(units[unit]));
}

QVariant RussianFileColumns::data(const QModelIndex &index, int role) const
{
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    if (role != Qt::DisplayRole || !files || index.column() == Name)
        return QIdentityProxyModel::data(index, role);
    const QFileInfo info = files->fileInfo(mapToSource(index));
    switch (index.column()) {
    case Size:
        // Folders show an empty size rather than a byte count.
        return info.isDir() ? QString() : russianFileSize(info.size());
    case Type:
        if (info.isDir())
            return QStringLiteral("Папка");
        return info.suffix().isEmpty() ? QStringLiteral("Файл")
                                       : QStringLiteral("Файл %1").arg(info.suffix().toUpper());
    case Modified:
        return info.lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

QVariant RussianFileColumns::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QIdentityProxyModel::headerData(section, orientation, role);
    switch (section) {
    case Name:
        return QStringLiteral("Имя");
    case Size:
        return QStringLiteral("Размер");
    case Type:
        return QStringLiteral("Тип");
    case Modified:
        return QStringLiteral("Изменён");
    default:
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
}
