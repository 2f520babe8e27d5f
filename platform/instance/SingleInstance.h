#pragma once
// One running copy of the program per user. The first copy is the one that holds a kernel lock on a file named after
// the lock's name in the user's runtime folder; the kernel lets go of it when the copy ends, however it ends. The first
// copy listens on a local socket beside it, only to talk: only this user can reach it, and a connection from another
// user is dropped. A later copy finds the lock held, asks the first copy whether it has a window of a given title, and
// hands it window messages, each answered as the first copy takes it up; one the first copy holds is told so at once,
// and its requester then stays until it is taken up or refused, so that a request told to wait is never lost with a
// requester that left. A copy that crashed leaves no lock; its socket file is replaced by the next first copy. A first
// copy that is ending refuses the messages instead of handling them and stops answering; it lets go of the lock only
// once all it keeps is stored. A later copy told so waits for the lock and takes the first copy's place, or hands its
// messages to the copy that took that place before it.

#include "platform/FileLock.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& lockName, QObject* parent = nullptr);
    ~SingleInstance() override; // releases the lock

    // First copy: requests wait, questions about the window included, from deferAnswers() until startAnswering().
    void deferAnswers() { answering_ = false; }
    void startAnswering();
    // First copy that ends: answers nobody any more, and refuses the messages not yet answered. A later copy
    // then waits for the lock.
    void stopAnswering();
    // First copy: lets go of the lock, so that a copy started now becomes the first.
    void release();

    static QString socketPath(const QString& lockName);
    static QString lockFilePath(const QString& lockName);

    // True when this becomes the first copy, or the lock cannot be had at all; false when a running copy holds
    // the lock, and this copy is then connected to the running one unless it did not answer in time.
    bool claim();
    // The lock this copy holds was another copy's when this one first asked for it.
    bool tookOverTheLock() const { return tookOverTheLock_ && lock_.held(); }

    // First copy: whether its main window bears the title, and the handling of a message.
    void setWindowFinder(std::function<bool(const QString& title)> finder) { finder_ = std::move(finder); }
    void setDispatcher(std::function<void(int message)> dispatcher) { dispatcher_ = std::move(dispatcher); }
    // First copy: a message waits, in the order they came, while held(message, waits) gives why (waits: it has
    // waited already) and while another message that may wait is being handled, and runs once neither is so
    // (at once when handleWaitingMessages() is called then). A message for which passes() is true never waits:
    // it is handled as it comes, also under another's handling. While refused() is true messages are refused.
    void setHold(std::function<QString(int message, bool waits)> held) { held_ = std::move(held); }
    void setPassing(std::function<bool(int message)> passes) { passes_ = std::move(passes); }
    void setRefusal(std::function<bool()> refused) { refused_ = std::move(refused); }
    void handleWaitingMessages();

    // Second copy: both wait for the first copy's answer, up to timeoutMs each.
    bool findWindow(const QString& title, int timeoutMs);
    bool sendMessage(int message, int timeoutMs);
    // Second copy: the running copy closed the connection, as a copy that ends does, instead of answering.
    bool runningCopyGone() const { return client_.state() == QLocalSocket::UnconnectedState; }
    // Second copy: the running copy is ending: it refused a message, or went.
    bool runningCopyEnding() const { return messageRefused_ || runningCopyGone(); }
    // Second copy: waits, up to timeoutMs, for the running copy to let go of the lock, and becomes the first
    // (true), unless another copy took the lock first and answers: this copy is then connected to that one.
    bool claimOnceFree(int timeoutMs);

signals:
    void messageArrived(int message); // first copy: handled now, or once the hold ends
    // First copy: the message is held, and why (empty: behind another message being handled); told as it begins
    // to wait and again whenever the reason changes.
    void messageWaits(int message, const QString& until);
    void messageHandled(int message); // first copy, after the dispatcher ran
    // First copy: a message refused because the copy is ending, and whether its requester had already left,
    // so that nobody learnt of it.
    void messageRefused(int message, bool requesterLeft);

private:
    void listen();
    bool runningCopyAnswers();
    bool takeLock();
    void acceptConnections();
    void readRequests(QLocalSocket* socket);
    void handleMessages();
    static void answer(QLocalSocket* socket, const QByteArray& reply);
    QByteArray replyTo(const QByteArray& line) const;
    struct PendingMessage;
    static bool requesterWaits(const PendingMessage& message);
    bool mayWait(const PendingMessage& message) const;
    bool waitsNow(PendingMessage& message);
    void refuse(const PendingMessage& message);
    void handle(const PendingMessage& message);
    bool request(const QByteArray& line, int timeoutMs);

    QString path_;
    QString lockFile_;
    platform::FileLock lock_;
    QLocalServer server_;
    QLocalSocket client_;
    std::function<bool(const QString&)> finder_;
    std::function<void(int)> dispatcher_;
    std::function<QString(int, bool)> held_;
    std::function<bool(int)> passes_;
    std::function<bool()> refused_;
    QTimer lookAgain_; // at held messages

    struct PendingMessage {
        QPointer<QLocalSocket> requester;
        QByteArray line;
        bool waits = false;
        QString heldFor; // the reason last told
    };
    std::deque<PendingMessage> messages_;
    bool answering_ = true;
    bool handlingMessage_ = false; // one that may wait
    bool messageRefused_ = false;
    bool tookOverTheLock_ = false;
};
