/*
 * Runs the note manager, which lists the closed notes of the store in use with a button on each
 * row to delete or restore it; Delete, Backspace, Return and Enter do the same for the selected
 * row. Each deletion that reaches the Trash is kept on the m_undoable stack under a new id for
 * undoPeriod, and the deletion bar offers Undo until that stack is empty. Undo takes the most
 * recent deletion first, rebuilds the list and selects the note again. Deletions and restores keep
 * a row selected at the same index where one is left.
 */
#include "StickieDataManager.h"

#include "ui_NoteManager.h"

#include "app/AppDelegate.h"
#include "browsers/BrowserTable.h"
#include "browsers/ZB_ButtonTableCellView.h"
#include "store/StickieRecord.h"

#include "platform/Scheduler.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QShortcut>

namespace {

const QString lengthColumn = QStringLiteral("length");
const QString deleteColumn = QStringLiteral("delete");
const QString restoreColumn = QStringLiteral("restore");

// Width in pixels of the delete and restore columns.
constexpr int buttonColumnWidth = 32;

} // namespace

StickieDataManager::StickieDataManager(AppDelegate &app, QObject *parent)
    : BrowserWindow(app, parent), m_ui(std::make_unique<Ui::NoteManager>())
{
    m_ui->setupUi(window());
    // The button columns have no titles and are not sortable.
    attachTable(m_ui->mainTableView, m_ui->progIndicator,
                {{nameColumn, tr("Note")},
                 {lengthColumn, tr("Length")},
                 {colourColumn, tr("Colour")},
                 {deleteColumn, QString()},
                 {restoreColumn, QString()}},
                {nameColumn, lengthColumn, colourColumn});

    // Each button delegate's clicked signal goes to a slot that reads its value as a row of
    // matches.
    auto *trash = new ZB_ButtonTableCellView(QStringLiteral("SidebarTrash"), tr("Delete"), this);
    auto *restore =
        new ZB_ButtonTableCellView(QStringLiteral("SidebarRestore"), tr("Restore"), this);
    connect(trash, &ZB_ButtonTableCellView::clicked, this,
            &StickieDataManager::tableViewNewDeleteMatchAction);
    connect(restore, &ZB_ButtonTableCellView::clicked, this,
            &StickieDataManager::tableViewNewRestoreMatchAction);
    mainTableView->setItemDelegateForColumn(m_table->columnOf(deleteColumn), trash);
    mainTableView->setItemDelegateForColumn(m_table->columnOf(restoreColumn), restore);
    mainTableView->setMouseTracking(true); // the buttons light up under the pointer

    // The Undo button and the standard Undo shortcut both take back the latest deletion.
    connect(m_ui->undoButton, &QAbstractButton::clicked, this, &StickieDataManager::undoDeletion);
    auto *undo = new QShortcut(QKeySequence::Undo, window());
    connect(undo, &QShortcut::activated, this, &StickieDataManager::undoDeletion);

    QHeaderView *header = mainTableView->horizontalHeader();
    // Only the name column stretches; the two button columns keep buttonColumnWidth.
    header->setSectionResizeMode(m_table->columnOf(nameColumn), QHeaderView::Stretch);
    for (const QString &button : {deleteColumn, restoreColumn}) {
        header->setSectionResizeMode(m_table->columnOf(button), QHeaderView::Fixed);
        header->resizeSection(m_table->columnOf(button), buttonColumnWidth);
    }
}

StickieDataManager::~StickieDataManager() = default;

void StickieDataManager::showManager()
{
    bringForwardEmpty(mainTableView);
    // Only notes that are not visible, the closed ones, are listed.
    for (const QVariantMap &plist : m_app.getPlistsFromStoreInUse()) {
        if (!StickieRecord::fromPlist(plist).visible)
            matches.append(plist);
    }
    progIndicator->hide();
    m_table->clearSortIndicator();
    m_table->reloadData();
    // On an empty list selectRow ignores row 0.
    m_table->selectRow(0); // the keys act on a row from the start
}

QString StickieDataManager::ownColumnText(const QString &identifier, const QVariantMap &match) const
{
    if (identifier != lengthColumn)
        return {};
    const auto length = StickieRecord::fromPlist(match).length;
    // A note without a length shows an empty cell.
    return length ? QString::number(*length) : QString();
}

QVariant StickieDataManager::ownColumnSortKey(const QString &identifier,
                                              const QVariantMap &match) const
{
    if (identifier != lengthColumn)
        return {};
    const auto length = StickieRecord::fromPlist(match).length;
    // A missing length gives a null key, which sorts first in ascending order.
    return length ? QVariant(*length) : QVariant();
}

void StickieDataManager::tableViewNewDeleteMatchAction(int tag)
{
    if (tag < 0 || tag >= matches.size())
        return;
    deleteMatch(matches.at(tag));
    // deleteMatch has already rebuilt matches through showManager. The same index is selected
    // again, or the last row when the list got shorter: deleting row 4 of 5 selects row 3. On an
    // empty list -1 is ignored.
    m_table->selectRow(std::min(tag, int(matches.size()) - 1));
}

void StickieDataManager::tableViewNewRestoreMatchAction(int tag)
{
    if (tag < 0 || tag >= matches.size())
        return;
    // restoreMatch removes the row from matches, so the index now points at the next note.
    restoreMatch(matches.at(tag));
    reloadKeepingRow(tag);
}

void StickieDataManager::reloadKeepingRow(int row)
{
    m_table->reloadData();
    // Example: restoring row 2 of 3 leaves 2 rows, so row 1 is selected.
    m_table->selectRow(std::min(row, int(matches.size()) - 1));
}

// The keyboard does what the row's buttons do: Delete trashes, Return restores.
bool StickieDataManager::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != mainTableView || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // With nothing selected the row is -1, which both actions ignore, but the key is still
    // consumed.
    const int row = m_table->selectedRow();
    switch (key->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        tableViewNewDeleteMatchAction(row);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        tableViewNewRestoreMatchAction(row);
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

void StickieDataManager::matchDeleted(const std::variant<TrashedStickie, QString> &outcome)
{
    if (const QString *why = std::get_if<QString>(&outcome)) {
        // A failed deletion shows its reason without an Undo button.
        showDeletionBar(tr("Could not delete the note: %1").arg(*why), false);
        // The failure bar hides after undoPeriod only if no deletion is still undoable; otherwise
        // withdrawUndo hides it later.
        m_app.platform().scheduler.performAfterDelay(undoPeriod, this, [this] {
            if (m_undoable.empty())
                m_ui->deletionBar->hide();
        });
        return;
    }
    // Each deletion gets its own increasing id, so its timer withdraws only that entry.
    const quint64 id = m_nextUndoId++;
    m_undoable.push_back({id, std::get<TrashedStickie>(outcome)});
    showDeletionBar(tr("Note deleted"), true);
    m_app.platform().scheduler.performAfterDelay(undoPeriod, this,
                                                 [this, id] { withdrawUndo(id); });
}

void StickieDataManager::showDeletionBar(const QString &message, bool undoable)
{
    m_ui->deletionLabel->setText(message);
    m_ui->undoButton->setVisible(undoable);
    m_ui->deletionBar->show();
}

void StickieDataManager::withdrawUndo(quint64 id)
{
    // Nothing is removed if the entry was already undone, and the bar stays while other deletions
    // can still be undone.
    std::erase_if(m_undoable, [id](const Undoable &undoable) { return undoable.id == id; });
    if (m_undoable.empty())
        m_ui->deletionBar->hide();
}

void StickieDataManager::undoDeletion()
{
    if (m_undoable.empty())
        return;
    // Most recent deletion first, removed before the delegate is asked so it cannot be undone
    // twice.
    const TrashedStickie trashed = m_undoable.back().trashed;
    m_undoable.pop_back();
    const bool back = m_app.undoDeletion(trashed);
    // The list is rebuilt whether or not the note came back.
    showManager();
    if (!back)
        showDeletionBar(tr("Could not put the note back; it is still in the Trash"), false);
    else if (m_undoable.empty())
        m_ui->deletionBar->hide();
    // The note is selected again, where the keys act.
    for (int row = 0; row < matches.size(); ++row) {
        // Every row whose record has the trashed note's name is selected in turn.
        if (StickieRecord::fromPlist(matches.at(row)).name == trashed.name)
            m_table->selectRow(row);
    }
}
