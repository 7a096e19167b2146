#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

// The rows of a browser's table. The manager that owns the rows answers for every cell, as a
// table's data source does, and the view asks only for the cells it shows.
class BrowserTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column {
        QString identifier;
        QString title;
    };
    using RowCount = std::function<int()>;
    using CellText = std::function<QString(const QString &identifier, int row)>;

    BrowserTableModel(QList<Column> columns, RowCount rowCount, CellText cellText,
                      QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    QString identifier(int column) const;
    int columnOf(const QString &identifier) const;
    // Every row and cell asked for again.
    void reloadData();

    // Sorts records in place by a key (numbers by value, text ignoring case, a missing key
    // first); records with equal keys keep their order.
    static void sortRecords(QList<QVariantMap> &records,
                            const std::function<QVariant(const QVariantMap &)> &key,
                            Qt::SortOrder order);

private:
    QList<Column> m_columns;
    RowCount m_rowCount;
    CellText m_cellText;
};
