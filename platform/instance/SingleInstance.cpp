#include "platform/instance/SingleInstance.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr qint64 MaxRequestLength = 512;
constexpr int ConnectTimeoutMs = 2000;
// How long a later copy waits for the lock's holder to listen, or to let go of the lock. The holder listens
// straight after taking the lock; one that does not within this time is stuck.
constexpr int HolderListensWithinMs = 10000;
constexpr int AskAgainAfterMs = 20;
constexpr int LookAgainAtHeldMessagesMs = 100;
const QByteArray FindRequest = QByteArrayLiteral("FIND ");
const QByteArray Yes = QByteArrayLiteral("1");
const QByteArray No = QByteArrayLiteral("0");
const QByteArray Refused = QByteArrayLiteral("2");
const QByteArray Waits = QByteArrayLiteral("3"); // before the answer: the message is held

// Letters, digits, dot, dash and underscore stay; anything else becomes a dash.
QString safeSocketName(const QString& lockName)
{
    QString name = lockName;
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'-' && c != u'_')
            c = u'-';
    return name;
}

bool peerIsThisUser(qintptr descriptor)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::geteuid();
}

// A socket listening under path, a file the user's alone; -1, with errno set, when it cannot be made.
int listeningSocket(const QByteArray& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof address.sun_path)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, path.constData(), path.size() + 1);
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return -1;
    const mode_t previousMask = ::umask(077);
    const bool bound = ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    const bool listening = bound && ::listen(descriptor, SOMAXCONN) == 0;
    const int error = errno;
    ::umask(previousMask);
    if (listening)
        return descriptor;
    ::close(descriptor);
    if (bound)
        ::unlink(path.constData());
    errno = error;
    return -1;
}

} // namespace

SingleInstance::SingleInstance(const QString& lockName, QObject* parent)
    : QObject(parent)
    , path_(socketPath(lockName))
    , lockFile_(lockFilePath(lockName))
{
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    lookAgain_.setSingleShot(true);
    lookAgain_.setInterval(LookAgainAtHeldMessagesMs);
    connect(&lookAgain_, &QTimer::timeout, this, &SingleInstance::handleMessages);
}

SingleInstance::~SingleInstance() { release(); }

void SingleInstance::startAnswering()
{
    answering_ = true;
    handleWaitingMessages();
}

void SingleInstance::stopAnswering()
{
    if (!server_.isListening() && messages_.empty())
        return;
    QFile::remove(path_);
    server_.close();
    // A requester still connected learns of the end as the connection drops.
    for (const PendingMessage& message : std::exchange(messages_, {})) {
        if (!message.line.startsWith(FindRequest))
            emit messageRefused(message.line.toInt(), !requesterWaits(message));
    }
    for (QLocalSocket* socket : server_.findChildren<QLocalSocket*>())
        socket->abort();
}

void SingleInstance::release()
{
    if (!lock_.held())
        return;
    stopAnswering();
    lock_ = {};
}

QString SingleInstance::socketPath(const QString& lockName)
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + u'/' + safeSocketName(lockName);
}

QString SingleInstance::lockFilePath(const QString& lockName) { return socketPath(lockName) + QStringLiteral(".lock"); }

// The holder of the lock may still be making its socket, or may be ending and let go of the lock: a later copy
// asks for both again until the holder answers or the lock is its own.
bool SingleInstance::claim()
{
    if (lock_.held())
        return true;
    const QDeadlineTimer deadline(HolderListensWithinMs);
    while (!takeLock()) {
        tookOverTheLock_ = true;
        if (runningCopyAnswers() || deadline.hasExpired())
            return false;
        QThread::msleep(AskAgainAfterMs);
    }
    return true;
}

bool SingleInstance::claimOnceFree(int timeoutMs)
{
    tookOverTheLock_ = true;
    const QDeadlineTimer deadline(timeoutMs);
    while (!takeLock()) {
        if (deadline.hasExpired() || runningCopyAnswers())
            return false;
        QThread::msleep(AskAgainAfterMs);
    }
    return true;
}

// True when the lock is this copy's now, or cannot be had at all.
bool SingleInstance::takeLock()
{
    lock_ = platform::FileLock(lockFile_, platform::FileLock::Wait::Never);
    if (lock_.held()) {
        client_.abort();
        listen();
        return true;
    }
    if (lock_.state() == platform::FileLock::State::Failed) {
        qWarning("Cannot take the single-instance lock %s: %s", qPrintable(lockFile_), std::strerror(lock_.error()));
        return true;
    }
    return false;
}

// Only the lock's holder makes the socket, so a socket file found here is a crashed holder's.
void SingleInstance::listen()
{
    QFile::remove(path_);
    const int descriptor = listeningSocket(QFile::encodeName(path_));
    if (descriptor < 0) {
        qWarning("Cannot create the single-instance socket %s: %s", qPrintable(path_), std::strerror(errno));
        return;
    }
    if (!server_.listen(descriptor)) {
        ::close(descriptor);
        QFile::remove(path_);
        qWarning("Cannot listen on the single-instance socket %s: %s", qPrintable(path_), qPrintable(server_.errorString()));
    }
}

bool SingleInstance::runningCopyAnswers()
{
    client_.abort();
    client_.connectToServer(path_);
    return client_.waitForConnected(ConnectTimeoutMs);
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequests(socket); });
    }
}

// A question about the window is answered at once, once this copy answers at all. A message may run nested
// message loops for minutes (an automated contact, then a box that waits for the user), and its requester may
// leave meanwhile, which deletes the socket; so messages are handled from the event loop, in the order they
// came, each that may wait to its end before the next such starts, also when their requester has left. Held
// messages are looked at again until the hold ends; a copy that is ending refuses them, held or not.
void SingleInstance::readRequests(QLocalSocket* socket)
{
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine(MaxRequestLength).trimmed();
        if (line.startsWith(FindRequest) && answering_) {
            answer(socket, replyTo(line));
            continue;
        }
        messages_.push_back({socket, line});
        if (!line.startsWith(FindRequest))
            emit messageArrived(line.toInt());
    }
    if (socket->bytesAvailable() > MaxRequestLength)
        socket->abort();
    handleWaitingMessages();
}

void SingleInstance::handleWaitingMessages()
{
    if (!messages_.empty())
        QMetaObject::invokeMethod(this, &SingleInstance::handleMessages, Qt::QueuedConnection);
}

// A handling may change the queue, so the next message is looked for from its start each time.
void SingleInstance::handleMessages()
{
    if (!answering_)
        return;
    bool someWait = false;
    for (std::size_t next = 0; next < messages_.size();) {
        const bool refused = refused_ && refused_();
        if (!refused && waitsNow(messages_[next])) {
            someWait = true;
            ++next;
            continue;
        }
        const PendingMessage message = messages_[next];
        messages_.erase(messages_.begin() + std::ptrdiff_t(next));
        refused ? refuse(message) : handle(message);
        next = 0;
        someWait = false;
    }
    if (someWait)
        lookAgain_.start();
}

bool SingleInstance::mayWait(const PendingMessage& message) const
{
    return !message.line.startsWith(FindRequest) && !(passes_ && passes_(message.line.toInt()));
}

bool SingleInstance::waitsNow(PendingMessage& message)
{
    if (!mayWait(message))
        return false;
    const int number = message.line.toInt();
    const QString why = held_ ? held_(number, message.waits) : QString();
    if (why.isEmpty() && !handlingMessage_)
        return false;
    const bool toldBefore = std::exchange(message.waits, true);
    if (!toldBefore && requesterWaits(message))
        answer(message.requester, Waits);
    if (!toldBefore || why != message.heldFor) {
        message.heldFor = why;
        emit messageWaits(number, why);
    }
    return true;
}

void SingleInstance::refuse(const PendingMessage& message)
{
    const bool requesterLeft = !requesterWaits(message);
    if (!requesterLeft)
        answer(message.requester, Refused);
    if (!message.line.startsWith(FindRequest))
        emit messageRefused(message.line.toInt(), requesterLeft);
}

// Answered as it is taken up: its handling may last minutes, and a requester that stayed for it would take the
// end of this copy under that handling for a refusal, and make its contact a second time.
void SingleInstance::handle(const PendingMessage& message)
{
    const QByteArray reply = replyTo(message.line);
    if (message.requester)
        answer(message.requester, reply);
    if (message.line.startsWith(FindRequest) || reply != Yes)
        return;
    const int number = message.line.toInt();
    const bool outer = std::exchange(handlingMessage_, handlingMessage_ || mayWait(message));
    if (dispatcher_)
        dispatcher_(number);
    emit messageHandled(number);
    handlingMessage_ = outer;
}

bool SingleInstance::requesterWaits(const PendingMessage& message)
{
    return message.requester && message.requester->state() == QLocalSocket::ConnectedState;
}

void SingleInstance::answer(QLocalSocket* socket, const QByteArray& reply)
{
    socket->write(reply + '\n');
    socket->flush();
}

QByteArray SingleInstance::replyTo(const QByteArray& line) const
{
    if (line.startsWith(FindRequest))
        return finder_ && finder_(QString::fromUtf8(line.mid(FindRequest.size()))) ? Yes : No;
    bool isNumber = false;
    line.toInt(&isNumber);
    return isNumber ? Yes : No;
}

bool SingleInstance::findWindow(const QString& title, int timeoutMs)
{
    return request(FindRequest + title.toUtf8(), timeoutMs);
}

bool SingleInstance::sendMessage(int message, int timeoutMs) { return request(QByteArray::number(message), timeoutMs); }

bool SingleInstance::request(const QByteArray& line, int timeoutMs)
{
    messageRefused_ = false;
    if (client_.state() != QLocalSocket::ConnectedState)
        return false;
    client_.write(line + '\n');
    if (!client_.waitForBytesWritten(timeoutMs))
        return false;
    // Told that the message is held, the requester stays for as long as it takes, or until the copy goes.
    QDeadlineTimer deadline(timeoutMs);
    QByteArray reply;
    do {
        while (!client_.canReadLine()) {
            if (deadline.hasExpired() || !client_.waitForReadyRead(int(deadline.remainingTime())))
                return false;
        }
        reply = client_.readLine(MaxRequestLength).trimmed();
        if (reply == Waits)
            deadline = QDeadlineTimer(QDeadlineTimer::Forever);
    } while (reply == Waits);
    messageRefused_ = reply == Refused;
    return reply == Yes;
}
