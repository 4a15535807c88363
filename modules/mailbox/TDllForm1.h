#pragma once

#include "mime/MailMessage.h"
#include "pop3/MailSettings.h"
#include "pop3/MessageLocator.h"
#include "pop3/Pop3Client.h"
#include "base/TDllForm.h"

#include <functional>

class QAction;
class QDialog;
class QLabel;
class QToolButton;
class QTreeWidgetItem;
class TImageList;

namespace Ui {
class TDllForm1;
}

namespace zaskar {

class TEmailContentForm;

// The mailbox: lists the headers of a POP3 mailbox newest first, opens a
// message in the reader and deletes messages on the server. Server work
// runs on the UI thread; its waits run a local event loop, so the window
// paints and Cancel (or Esc) ends them, while the form tells the host it is
// busy and starts no second action.
class TDllForm1 : public tremlin::TDllForm
{
    Q_OBJECT
public:
    // Shows a filled reader; the default runs it modally. Tests replace it.
    using ReaderHook = std::function<void(TEmailContentForm &reader)>;
    static void setReaderHook(ReaderHook hook);
    // Runs the account dialog, true when it ended with OK; the default runs
    // it modally. Tests replace it.
    using SetupHook = std::function<bool(QDialog &dialog)>;
    static void setSetupHook(SetupHook hook);

    explicit TDllForm1(QWidget *parent = nullptr);
    ~TDllForm1() override;

    QString statusText(int panel) const;
    const MailSettings &mailSettings() const { return m_settings; }
    int messageCount() const { return m_messageCount; }
    int mailboxSize() const { return m_mailboxSize; }
    // The server's number of a row (they change after a deletion), -1 once
    // the row's message is deleted.
    int messageNumber(int row) const;
    // Ends the wait for the server of the running action (Cancel, Esc).
    void cancelWork();

public slots:
    void CheckMailExecute();
    void RetrieveExecute();
    void DeleteExecute();
    void SetupExecute();
    void lvHeadersDblClick();
    void BtnDeleteUserClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void FormDestroy();
    void LoadMailSettings();
    void ShowStatus(const QString &text);
    void SetBusyCursor(bool on);
    void ShowMailboxCounts();
    void ReconnectMailbox();
    void ApplyConnectedState(bool connected);
    void FetchHeaders(int count);

    void checkMail();
    void retrieve();
    void deleteMessage();
    void endCheck();
    void enableActions(bool checkMail, bool messageActions, bool connectionActions);
    QTreeWidgetItem *selectedRow();
    void runAction(void (TDllForm1::*work)());
    void setupActions();
    void setupToolbar();
    void setupKeys();
    void setWorking(bool on);
    bool deleteGranted() const;
    MessageLocator::Found locateRow(QTreeWidgetItem *row, MessageLocator::Unconfirmable unconfirmable);

    Ui::TDllForm1 *m_ui;
    QLabel *m_panel0;
    QLabel *m_panel1;
    TImageList *m_imageList1;
    QAction *m_checkMail;
    QAction *m_retrieve;
    QAction *m_delete;
    QAction *m_purge;
    QAction *m_disconnect;
    QAction *m_setup;
    QAction *m_send;
    QToolButton *m_btnInsertUser;
    QToolButton *m_btnDeleteUser;
    QAction *m_cancel;
    QToolButton *m_btnCancel;
    QToolButton *m_btnSetup;
    QWidget *m_watchedWindow = nullptr;

    Pop3Client POP;
    MailMessage Msg;
    MailSettings m_settings;
    int m_messageCount = 0;
    int m_mailboxSize = 0; // kilobytes
    bool m_busy = false;
    bool m_fetching = false;
    bool m_working = false;
};

} // namespace zaskar
