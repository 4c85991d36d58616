#pragma once

// The detail columns of the program's file dialog in Russian whatever the system's language:
// sizes in "байт", "КБ", "МБ", "ГБ" with a decimal comma, the type "Папка" or "Файл DB", and dates
// as "12.12.2026 16:34". Qt's file model words and formats them in the system's locale.

#include <QIdentityProxyModel>

class RussianFileColumns : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

// "0 байт", "1,5 КБ", "12,0 МБ": powers of 1024, one decimal above a kilobyte.
QString russianFileSize(qint64 bytes);
