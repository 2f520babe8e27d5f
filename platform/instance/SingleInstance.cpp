#include "platform/instance/SingleInstance.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr qint64 MaxRequestLength = 512;
constexpr int ConnectTimeoutMs = 2000;
constexpr int ClaimAttempts = 3;
const QByteArray FindRequest = QByteArrayLiteral("FIND ");
const QByteArray Yes = QByteArrayLiteral("1");
const QByteArray No = QByteArrayLiteral("0");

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

// What tells one socket file from a later one under the same name, even when the later one gets the freed
// inode number back.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    timespec changed{};
    bool operator==(const FileIdentity& other) const
    {
        return device == other.device && inode == other.inode && changed.tv_sec == other.changed.tv_sec
               && changed.tv_nsec == other.changed.tv_nsec;
    }
};

FileIdentity identityOf(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {status.st_dev, status.st_ino, status.st_ctim};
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
{
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

SingleInstance::~SingleInstance() { release(); }

void SingleInstance::release()
{
    if (!server_.isListening())
        return;
    // The file goes while this copy still listens: a socket file that refuses is always a crashed copy's.
    if (boundInode_ != 0 && identityOf(path_).inode == boundInode_)
        QFile::remove(path_);
    server_.close();
    messages_.clear();
    for (QLocalSocket* socket : server_.findChildren<QLocalSocket*>())
        socket->abort();
}

QString SingleInstance::socketPath(const QString& lockName)
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + u'/' + safeSocketName(lockName);
}

bool SingleInstance::claim()
{
    for (int attempt = 0; attempt < ClaimAttempts; ++attempt) {
        switch (bindSocket()) {
        case BindResult::Bound: return true;
        case BindResult::Failed:
            qWarning("Cannot create the single-instance socket %s: %s", qPrintable(path_), std::strerror(errno));
            return true;
        case BindResult::InUse: {
            const FileIdentity found = identityOf(path_);
            if (runningCopyAnswers())
                return false;
            // Nobody listens: a copy that ended without cleaning up left it. Another copy may have taken it
            // over meanwhile, and its file must stay.
            if (found.inode != 0 && identityOf(path_) == found)
                QFile::remove(path_);
            break;
        }
        }
    }
    return false;
}

// Linking is the atomic test: it fails when the socket file exists, whoever made it. The socket is bound under
// a name of this process's own and listens before it takes the lock's name, so that a copy never finds the
// lock's file refusing while its owner is still starting.
SingleInstance::BindResult SingleInstance::bindSocket()
{
    static std::atomic<int> bindings{0};
    const QString ownPath = path_ + QStringLiteral(".%1.%2").arg(::getpid()).arg(++bindings);
    QFile::remove(ownPath); // only a crashed process with this number can have left it
    const int descriptor = listeningSocket(QFile::encodeName(ownPath));
    if (descriptor < 0)
        return BindResult::Failed;
    if (!server_.listen(descriptor)) {
        ::close(descriptor);
        QFile::remove(ownPath);
        return BindResult::Failed;
    }
    const ino_t inode = identityOf(ownPath).inode;
    const bool linked = ::link(QFile::encodeName(ownPath).constData(), QFile::encodeName(path_).constData()) == 0;
    const int linkError = errno;
    QFile::remove(ownPath);
    if (!linked) {
        server_.close();
        errno = linkError;
        return linkError == EEXIST ? BindResult::InUse : BindResult::Failed;
    }
    boundInode_ = inode;
    return BindResult::Bound;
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

// A question about the window is answered at once. A message may run nested message loops for minutes (an
// automated contact, then a box that waits for the user), and its requester may leave meanwhile, which deletes
// the socket; so messages are handled from the event loop, one at a time in the order they came, each to its
// end before the next starts, also when their requester has left.
void SingleInstance::readRequests(QLocalSocket* socket)
{
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine(MaxRequestLength).trimmed();
        if (line.startsWith(FindRequest))
            answer(socket, answerRequest(line));
        else
            messages_.push_back({socket, line});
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

void SingleInstance::handleMessages()
{
    if (handlingMessage_)
        return;
    handlingMessage_ = true;
    while (!messages_.empty() && !(held_ && held_())) {
        const PendingMessage message = messages_.front();
        messages_.pop_front();
        const QByteArray reply = answerRequest(message.line);
        if (message.requester)
            answer(message.requester, reply);
    }
    handlingMessage_ = false;
}

void SingleInstance::answer(QLocalSocket* socket, const QByteArray& reply)
{
    socket->write(reply + '\n');
    socket->flush();
}

QByteArray SingleInstance::answerRequest(const QByteArray& line)
{
    if (line.startsWith(FindRequest))
        return finder_ && finder_(QString::fromUtf8(line.mid(FindRequest.size()))) ? Yes : No;
    bool isNumber = false;
    const int message = line.toInt(&isNumber);
    if (!isNumber)
        return No;
    if (dispatcher_)
        dispatcher_(message);
    emit messageHandled(message);
    return Yes;
}

bool SingleInstance::findWindow(const QString& title, int timeoutMs)
{
    return request(FindRequest + title.toUtf8(), timeoutMs);
}

bool SingleInstance::sendMessage(int message, int timeoutMs) { return request(QByteArray::number(message), timeoutMs); }

bool SingleInstance::request(const QByteArray& line, int timeoutMs)
{
    if (client_.state() != QLocalSocket::ConnectedState)
        return false;
    client_.write(line + '\n');
    if (!client_.waitForBytesWritten(timeoutMs))
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    while (!client_.canReadLine()) {
        if (deadline.hasExpired() || !client_.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    return client_.readLine(MaxRequestLength).trimmed() == Yes;
}
