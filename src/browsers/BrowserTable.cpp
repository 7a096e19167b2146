/*
 * Wraps a table view in a model that asks callbacks for its rows and cells, and turns clicks on
 * the column headers into a sort request for the owner. The constructor installs the model, fixes
 * the row and header heights, and listens to the header's sort indicator. sortIndicatorChanged
 * accepts a click only on a sortable column and records it in m_sortColumn and m_sortOrder, which
 * it needs to put the indicator back after a click on any other column. clearSortIndicator resets
 * that state without raising a request.
 */
#include "BrowserTable.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QTableView>

// The table is a child of the view and the model a child of the table, so both go when the view
// goes.
BrowserTable::BrowserTable(QTableView *view, QList<BrowserTableModel::Column> columns,
                           QStringList sortableColumns, BrowserTableModel::RowCount rowCount,
                           BrowserTableModel::CellText cellText)
    : QObject(view), m_view(view),
      m_model(new BrowserTableModel(std::move(columns), std::move(rowCount), std::move(cellText),
                                    this)),
      m_sortable(std::move(sortableColumns))
{
    view->setModel(m_model);
    // Fixed heights keep a large table cheap: no row is measured.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row, and the header below, takes rowHeight, 24 pixels.
    view->verticalHeader()->setDefaultSectionSize(rowHeight);
    QHeaderView *header = view->horizontalHeader();
    header->setFixedHeight(rowHeight);
    header->setHighlightSections(false);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // Section -1 shows no indicator at first, so the list starts in the order its owner gave.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    connect(header, &QHeaderView::sortIndicatorChanged, this, &BrowserTable::sortIndicatorChanged);
}

void BrowserTable::clearSortIndicator()
{
    m_sortColumn = -1;
    // Blocks the header's signals so that clearing the indicator does not reach
    // sortIndicatorChanged and ask for a sort.
    const QSignalBlocker blocker(m_view->horizontalHeader());
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

void BrowserTable::sortIndicatorChanged(int column, Qt::SortOrder order)
{
    const QString identifier = m_model->identifier(column);
    if (!m_sortable.contains(identifier)) {
        // A column that does not sort keeps the indicator where it was.
        const QSignalBlocker blocker(m_view->horizontalHeader());
        // Restores the last accepted column and order; with m_sortColumn at -1 the indicator
        // disappears again.
        m_view->horizontalHeader()->setSortIndicator(m_sortColumn, m_sortOrder);
        return;
    }
    m_sortColumn = column;
    m_sortOrder = order;
    emit sortDescriptorsDidChange(identifier, order);
}

int BrowserTable::selectedRow() const
{
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    // Only the first selected row counts; with nothing selected the answer is -1.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void BrowserTable::selectRow(int row)
{
    // An out-of-range row, such as -1 or the count of an emptied list, is ignored and the
    // selection stays as it is.
    if (row >= 0 && row < m_model->rowCount())
        m_view->selectRow(row);
}
