#pragma once

#include "browsers/BrowserTableModel.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTableView>

// A browser's table: its model, one line per row, and the headers of the sortable columns,
// which report the sort the user asks for and leave the sorting to the manager.
class BrowserTable : public QObject
{
    Q_OBJECT
public:
    static constexpr int rowHeight = 24;

    BrowserTable(QTableView *view, QList<BrowserTableModel::Column> columns,
                 QStringList sortableColumns, BrowserTableModel::RowCount rowCount,
                 BrowserTableModel::CellText cellText);

    BrowserTableModel *model() const { return m_model; }
    QTableView *view() const { return m_view; }
    int columnOf(const QString &identifier) const { return m_model->columnOf(identifier); }
    void reloadData() { m_model->reloadData(); }
    // A fresh list stands in its own order until the user sorts it again.
    void clearSortIndicator();
    // The selected row, or -1.
    int selectedRow() const;
    void selectRow(int row);

signals:
    void sortDescriptorsDidChange(const QString &identifier, Qt::SortOrder order);

private:
    void sortIndicatorChanged(int column, Qt::SortOrder order);

    QPointer<QTableView> m_view;
    BrowserTableModel *m_model;
    QStringList m_sortable;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
