#include "MessageBoxAlertPresenter.h"

#include "AboveEveryWindow.h"
#include "ModalSession.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

int MessageBoxAlertPresenter::runModal(const Alert &alert)
{
    QMessageBox box;
    box.setWindowTitle(alert.messageText);
    box.setText(alert.messageText);
    box.setInformativeText(alert.informativeText);
    QList<QAbstractButton *> buttons;
    for (const QString &title : alert.buttons)
        buttons.append(box.addButton(title, buttons.isEmpty() ? QMessageBox::AcceptRole
                                                              : QMessageBox::RejectRole));
    if (!alert.suppressionButtonTitle.isEmpty())
        box.setCheckBox(new QCheckBox(alert.suppressionButtonTitle));
    if (alert.defaultButton >= 0 && alert.defaultButton < buttons.size())
        box.setDefaultButton(qobject_cast<QPushButton *>(buttons.at(alert.defaultButton)));
    {
        const AboveEveryWindow above(box);
        const ModalSession modal;
        box.exec();
    }
    m_suppressionChecked = box.checkBox() && box.checkBox()->isChecked();
    const int index = static_cast<int>(buttons.indexOf(box.clickedButton()));
    // Closing the box by other means counts as the last button, the safe answer.
    return index >= 0 ? index : static_cast<int>(buttons.size()) - 1;
}
