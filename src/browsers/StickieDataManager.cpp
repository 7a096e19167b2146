#include "StickieDataManager.h"

#include "ui_NoteManager.h"

#include "app/AppDelegate.h"
#include "browsers/BrowserTable.h"
#include "browsers/ZB_ButtonTableCellView.h"
#include "store/StickieRecord.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace {

const QString lengthColumn = QStringLiteral("length");
const QString deleteColumn = QStringLiteral("delete");
const QString restoreColumn = QStringLiteral("restore");

constexpr int buttonColumnWidth = 32;

} // namespace

StickieDataManager::StickieDataManager(AppDelegate &app, QObject *parent)
    : BrowserWindow(app, parent), m_ui(std::make_unique<Ui::NoteManager>())
{
    m_ui->setupUi(window());
    attachTable(m_ui->mainTableView, m_ui->progIndicator,
                {{nameColumn, tr("Note")},
                 {lengthColumn, tr("Length")},
                 {colourColumn, tr("Colour")},
                 {deleteColumn, QString()},
                 {restoreColumn, QString()}},
                {nameColumn, lengthColumn, colourColumn});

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

    QHeaderView *header = mainTableView->horizontalHeader();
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
    for (const QVariantMap &plist : m_app.getPlistsFromStoreInUse()) {
        if (!StickieRecord::fromPlist(plist).visible)
            matches.append(plist);
    }
    progIndicator->hide();
    m_table->clearSortIndicator();
    m_table->reloadData();
    m_table->selectRow(0); // the keys act on a row from the start
}

QString StickieDataManager::ownColumnText(const QString &identifier, const QVariantMap &match) const
{
    if (identifier != lengthColumn)
        return {};
    const auto length = StickieRecord::fromPlist(match).length;
    return length ? QString::number(*length) : QString();
}

QVariant StickieDataManager::ownColumnSortKey(const QString &identifier,
                                              const QVariantMap &match) const
{
    if (identifier != lengthColumn)
        return {};
    const auto length = StickieRecord::fromPlist(match).length;
    return length ? QVariant(*length) : QVariant();
}

void StickieDataManager::tableViewNewDeleteMatchAction(int tag)
{
    if (tag < 0 || tag >= matches.size())
        return;
    deleteMatch(matches.at(tag));
    m_table->selectRow(std::min(tag, int(matches.size()) - 1));
}

void StickieDataManager::tableViewNewRestoreMatchAction(int tag)
{
    if (tag < 0 || tag >= matches.size())
        return;
    restoreMatch(matches.at(tag));
    reloadKeepingRow(tag);
}

void StickieDataManager::reloadKeepingRow(int row)
{
    m_table->reloadData();
    m_table->selectRow(std::min(row, int(matches.size()) - 1));
}

// The keyboard does what the row's buttons do: Delete trashes, Return restores.
bool StickieDataManager::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != mainTableView || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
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
