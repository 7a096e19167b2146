/*
 * Presents a list of rows as a table without holding them: the row count and each cell's text come
 * from callbacks, and the columns are a fixed list of identifiers and titles. reloadData resets
 * the model so the view asks the callbacks again, which it must after the rows change. The static
 * sortRecords reorders the records a browser holds, comparing keys that the browser supplies.
 */
#include "BrowserTableModel.h"

#include <algorithm>

BrowserTableModel::BrowserTableModel(QList<Column> columns, RowCount rowCount, CellText cellText,
                                     QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)), m_rowCount(std::move(rowCount)),
      m_cellText(std::move(cellText))
{}

int BrowserTableModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: an index with a valid parent has no children.
    return parent.isValid() ? 0 : m_rowCount();
}

int BrowserTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant BrowserTableModel::data(const QModelIndex &index, int role) const
{
    // The row is checked against the callback's count again, so a cell asked for after the list
    // shrank comes back empty instead of reaching the callback.
    if (!index.isValid() || index.row() >= m_rowCount())
        return {};
    // The tooltip shows the same text as the cell, so a truncated cell can be read in full.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_cellText(identifier(index.column()), index.row());
    return {};
}

QVariant BrowserTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size())
        return m_columns.at(section).title;
    // Vertical headers and other roles fall back to the base class's defaults.
    return QAbstractTableModel::headerData(section, orientation, role);
}

QString BrowserTableModel::identifier(int column) const
{
    // An out-of-range column gives an empty identifier, which matches no sortable column.
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).identifier : QString();
}

int BrowserTableModel::columnOf(const QString &identifier) const
{
    for (int column = 0; column < m_columns.size(); ++column) {
        if (m_columns.at(column).identifier == identifier)
            return column;
    }
    // -1 when no column has the identifier.
    return -1;
}

void BrowserTableModel::reloadData()
{
    // Nothing is changed between the two calls: the reset alone makes the view drop its cached
    // rows and ask the callbacks afresh.
    beginResetModel();
    endResetModel();
}

namespace {

bool isNumber(const QVariant &value)
{
    // Bool counts as a number, so false (0) sorts before true (1).
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

int compareKeys(const QVariant &left, const QVariant &right)
{
    // A missing key compares below any present one: invalid against valid gives 0 - 1 = -1, and
    // two missing keys are equal. In descending order they therefore end up last.
    if (!left.isValid() || !right.isValid())
        return int(left.isValid()) - int(right.isValid());
    if (isNumber(left) && isNumber(right)) {
        const double a = left.toDouble();
        const double b = right.toDouble();
        // Numbers compare by value, so 9 comes before 10, where text would put "10" first.
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    // Any other pair, including a number against text, compares as case-insensitive text.
    return QString::compare(left.toString(), right.toString(), Qt::CaseInsensitive);
}

} // namespace

void BrowserTableModel::sortRecords(QList<QVariantMap> &records,
                                    const std::function<QVariant(const QVariantMap &)> &key,
                                    Qt::SortOrder order)
{
    // Each key once: a key may cost a decryption.
    std::vector<std::pair<QVariant, QVariantMap>> keyed;
    // Each record is copied next to its key, so the sort moves the pairs and calls key once per
    // record.
    keyed.reserve(static_cast<size_t>(records.size()));
    for (const QVariantMap &record : records)
        keyed.emplace_back(key(record), record);
    // stable_sort keeps records with equal keys in their incoming order for both directions,
    // because descending flips the comparison instead of reversing the result.
    std::stable_sort(keyed.begin(), keyed.end(), [order](const auto &a, const auto &b) {
        const int comparison = compareKeys(a.first, b.first);
        return order == Qt::AscendingOrder ? comparison < 0 : comparison > 0;
    });
    // The sorted copies replace the records in place, so the caller's list has the same size and
    // the new order.
    records.clear();
    for (auto &entry : keyed)
        records.append(std::move(entry.second));
}
