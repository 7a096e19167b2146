/*
 * Runs the search window: showManager reads every note of the store in use into allnotes, and
 * searchRaverere, called on each edit of the field, fills matches with the notes whose text holds
 * the term, each copy carrying its context under the "context" key. Selecting a row brings an open
 * note forward, or restores a closed one and drops it from the list. The "closed" and "context"
 * columns are answered here, and the rest by BrowserWindow.
 */
#include "NoteSearchManager.h"

#include "ui_Search.h"

#include "app/AppDelegate.h"
#include "browsers/BrowserTable.h"
#include "platform/Log.h"
#include "store/PlistValue.h"
#include "store/StickieRecord.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

const QString closedColumn = QStringLiteral("closed");
const QString contextColumn = QStringLiteral("context");
// Separate from contextColumn: this one is the key added to each matched record, the other is the
// column identifier.
const QString contextKey = QStringLiteral("context");

} // namespace

NoteSearchManager::NoteSearchManager(AppDelegate &app, QObject *parent)
    : BrowserWindow(app, parent), m_ui(std::make_unique<Ui::Search>())
{
    m_ui->setupUi(window());
    searchField = m_ui->searchField;
    // All four columns are sortable.
    attachTable(m_ui->mainTableView, m_ui->progIndicator,
                {{nameColumn, tr("Note")},
                 {colourColumn, tr("Colour")},
                 {closedColumn, tr("Closed")},
                 {contextColumn, tr("Context")}},
                {nameColumn, colourColumn, closedColumn, contextColumn});
    QHeaderView *header = mainTableView->horizontalHeader();
    header->resizeSection(m_table->columnOf(nameColumn), 160);
    header->resizeSection(m_table->columnOf(colourColumn), 70);
    header->resizeSection(m_table->columnOf(closedColumn), 60);
    // The last column, context, takes the remaining width.
    header->setStretchLastSection(true);

    // The search runs as the user types.
    connect(searchField, &QLineEdit::textChanged, this, &NoteSearchManager::searchRaverere);
    // The selection model exists once attachTable has set the model on the view.
    connect(mainTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &NoteSearchManager::tableViewSelectionDidChange);
}

// The field outlives this object by a moment: typing must not reach a half-destroyed search.
NoteSearchManager::~NoteSearchManager()
{
    if (searchField)
        searchField->disconnect(this);
}

void NoteSearchManager::showManager()
{
    // The previous notes are dropped before the window shows, so a search typed during the load
    // finds nothing stale.
    allnotes.clear();
    allnotes.reserve(10);
    bringForwardEmpty(searchField);
    allnotes = m_app.getPlistsFromStoreInUse();
    // An empty field lists nothing: matches was emptied by bringForwardEmpty and stays empty.
    if (searchField->text().isEmpty()) {
        m_table->clearSortIndicator();
        m_table->reloadData();
        progIndicator->hide();
    } else {
        // A term left in the field from before is searched again against the freshly read notes.
        searchRaverere();
        progIndicator->hide();
    }
}

void NoteSearchManager::searchRaverere()
{
    progIndicator->show();
    const QString term = searchField->text();
    // The old results leave the view before the search runs.
    matches.clear();
    matches.reserve(10);
    m_table->reloadData();
    // The delegate's decryption keeps no state, so the search may run it on every core.
    const auto decrypt = [this](const QString &encrypted) {
        // Every note is decrypted with AppDelegate::passphrase.
        return m_app.decryptString(encrypted, AppDelegate::passphrase);
    };
    const std::vector<std::optional<QString>> contexts =
        NoteSearch::contextsInRecords(allnotes, term, decrypt);
    // contexts lines up with allnotes by index, so the matches keep the store's order.
    for (qsizetype index = 0; index < allnotes.size(); ++index) {
        if (const std::optional<QString> &context = contexts.at(static_cast<size_t>(index))) {
            // A copy of the record gets the context, and allnotes stays unchanged for the next
            // search.
            QVariantMap match = allnotes.at(index);
            match.insert(contextKey, *context);
            matches.append(match);
        }
    }
    // A new list is shown in store order with no sort indicator.
    m_table->clearSortIndicator();
    m_table->reloadData();
    progIndicator->hide();
}

QString NoteSearchManager::ownColumnText(const QString &identifier, const QVariantMap &match) const
{
    if (identifier == contextColumn)
        return PlistValue::stringValue(match.value(contextKey)).value_or(QString());
    // Shows NO for an open note and YES for a closed one.
    if (identifier == closedColumn)
        return StickieRecord::fromPlist(match).visible ? tr("NO") : tr("YES");
    return {};
}

QVariant NoteSearchManager::ownColumnSortKey(const QString &identifier,
                                             const QVariantMap &match) const
{
    if (identifier == contextColumn) {
        const auto context = PlistValue::stringValue(match.value(contextKey));
        return context ? QVariant(*context) : QVariant();
    }
    if (identifier == closedColumn)
        return !StickieRecord::fromPlist(match).visible;
    return {};
}

void NoteSearchManager::tableViewSelectionDidChange()
{
    const int row = m_table->selectedRow();
    if (row < 0 || row >= matches.size())
        return;
    // Held by value because restoring removes this record from matches.
    const QVariantMap match = matches.at(row);
    const StickieRecord record = StickieRecord::fromPlist(match);
    if (record.visible) {
        // An open note without a name is left alone.
        if (record.name)
            m_app.focusStickieWithName(*record.name);
        return;
    }
    Log::line(QStringLiteral("stickie is not visible"));
    // A closed note is restored and removed from the list, and the table is reloaded.
    tableViewNewRestoreMatchAction(match);
}

void NoteSearchManager::tableViewNewRestoreMatchAction(const QVariantMap &match)
{
    restoreMatch(match);
    m_table->reloadData();
}

void NoteSearchManager::tableViewNewDeleteMatchAction(int tag)
{
    // The tag is a row of matches; anything else is ignored.
    if (tag < 0 || tag >= matches.size())
        return;
    deleteMatch(matches.at(tag));
}

// Tabbing into the results selects nothing yet, and an arrow key on a list of one row would
// move nowhere: the first arrow key chooses the row that has the keyboard.
bool NoteSearchManager::eventFilter(QObject *watched, QEvent *event)
{
    // Only applies while no row is selected and there is at least one result.
    if (watched == mainTableView && event->type() == QEvent::KeyPress &&
        m_table->selectedRow() < 0 && !matches.isEmpty()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            const QModelIndex current = mainTableView->currentIndex();
            // Selects the view's current row, or the first row when there is none; the key is
            // consumed so the view does not move as well.
            m_table->selectRow(current.isValid() ? current.row() : 0);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
