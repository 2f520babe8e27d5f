#pragma once
// One running copy of the program per user. The first copy listens on a local socket, named after the lock's
// name, in the user's runtime folder; only this user can reach it, and a connection from another user is
// dropped. A later copy finds the socket taken, asks the first copy whether it has a window of a given title,
// and hands it window messages, each answered once the first copy has handled it. A socket left behind by a
// copy that crashed is taken over, and so is the lock of a first copy that lets go of it while a later copy
// waits for an answer.

#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <sys/types.h>

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& lockName, QObject* parent = nullptr);
    ~SingleInstance() override; // releases the lock

    // First copy: lets go of the lock, so that a copy started now becomes the first. Requests not yet
    // answered are dropped.
    void release();

    static QString socketPath(const QString& lockName);

    // True when this becomes the first copy; false when a running copy holds the lock (or it cannot be
    // taken), and this copy is then connected to the running one.
    bool claim();

    // First copy: whether its main window bears the title, and the handling of a message.
    void setWindowFinder(std::function<bool(const QString& title)> finder) { finder_ = std::move(finder); }
    void setDispatcher(std::function<void(int message)> dispatcher) { dispatcher_ = std::move(dispatcher); }
    // First copy: messages wait, in the order they came, while held() is true; once it turns false,
    // handleWaitingMessages() lets them run.
    void setHold(std::function<bool()> held) { held_ = std::move(held); }
    void handleWaitingMessages();

    // Second copy: both wait for the first copy's answer, up to timeoutMs each.
    bool findWindow(const QString& title, int timeoutMs);
    bool sendMessage(int message, int timeoutMs);
    // Second copy: the running copy closed the connection, as a copy that ends does, instead of answering.
    bool runningCopyGone() const { return client_.state() == QLocalSocket::UnconnectedState; }

signals:
    void messageHandled(int message); // first copy, after the dispatcher ran

private:
    enum class BindResult { Bound, InUse, Failed };
    BindResult bindSocket();
    bool runningCopyAnswers();
    void acceptConnections();
    void readRequests(QLocalSocket* socket);
    void handleMessages();
    static void answer(QLocalSocket* socket, const QByteArray& reply);
    QByteArray answerRequest(const QByteArray& line);
    bool request(const QByteArray& line, int timeoutMs);

    QString path_;
    QLocalServer server_;
    QLocalSocket client_;
    ino_t boundInode_ = 0;
    std::function<bool(const QString&)> finder_;
    std::function<void(int)> dispatcher_;
    std::function<bool()> held_;

    struct PendingMessage {
        QPointer<QLocalSocket> requester;
        QByteArray line;
    };
    std::deque<PendingMessage> messages_;
    bool handlingMessage_ = false;
};
