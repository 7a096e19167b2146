#pragma once

#include "AppHarness.h"
#include "MemoryKeyValueStore.h"
#include "QStringPrinter.h"

#include "browsers/BrowserTable.h"
#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "platform/KeyedArchive.h"
#include "platform/UserDefaults.h"
#include "store/StickiePlistKeys.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

namespace browsers {

inline QVariantMap withoutKey(QVariantMap record, const QString &key)
{
    record.remove(key);
    return record;
}

// Every row of the table as the user reads it, one list of cell texts per row.
inline QList<QStringList> rowsOf(const BrowserTable &table, const QStringList &identifiers)
{
    QList<QStringList> rows;
    const BrowserTableModel *model = table.model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (const QString &identifier : identifiers)
            cells.append(
                model->data(model->index(row, model->columnOf(identifier)), Qt::DisplayRole)
                    .toString());
        rows.append(cells);
    }
    return rows;
}

inline QStringList columnOf(const BrowserTable &table, const QString &identifier)
{
    QStringList cells;
    for (const QStringList &row : rowsOf(table, {identifier}))
        cells.append(row.first());
    return cells;
}

// A real left click in the middle of a cell.
inline void clickCell(const BrowserTable &table, int row, const QString &identifier)
{
    QTableView *view = table.view();
    const QRect cell = view->visualRect(table.model()->index(row, table.columnOf(identifier)));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

inline void clickHeader(const BrowserTable &table, const QString &identifier)
{
    QHeaderView *header = table.view()->horizontalHeader();
    const int column = table.columnOf(identifier);
    const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
}

// Uses the cloud store in memory as the store the notes were loaded from.
inline void useCloudStore(AppHarness &harness, MemoryKeyValueStore &store,
                          const QVariantList &notes)
{
    store.values.insert(QStringLiteral("notesArray"), notes);
    harness.platform.cloud.token = QByteArray("account");
    harness.platform.cloud.store = &store;
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(KeyedArchive::archiveToken(QByteArray("account")),
                       DefaultsKey::ubiquityIdentityToken);
    defaults.setInteger(NoteStore::iCloud, DefaultsKey::notesLoadedFrom);
}

inline std::vector<StickieWindowController *> controllersNamed(AppHarness &harness,
                                                               const QString &name)
{
    std::vector<StickieWindowController *> named;
    for (StickieWindowController *controller : harness.controllers()) {
        if (controller->stickieAutosaveName() == name)
            named.push_back(controller);
    }
    return named;
}

} // namespace browsers
