// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/services/single_instance.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps one running copy per user through a locked file and a local socket in the same private
// folder. A starting copy calls OtherInstanceRunning first: if it gets the lock, it keeps the
// descriptor in LockFd_ and may then Listen; if it is refused, it can use ActivateOtherInstance to
// send one line over the socket. The listening side checks the sender's user id and turns that
// line into activationRequested.
constexpr char ActivateLine[] = "activate\n";

bool IsPrivateFolder(const QByteArray& path) {
    struct stat info {};
    // lstat does not follow symbolic links, so a link under this name fails the directory test.
    // The mask refuses every group and other permission: 0700 passes, 0750 does not.
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// Only a process of this same user may wake us.
bool PeerIsThisUser(const QLocalSocket& socket) {
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    const auto fd = static_cast<int>(socket.socketDescriptor());
    // The kernel records these credentials when the peer connects, so they do not depend on what
    // the peer sends.
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == ::geteuid();
}

}  // namespace

std::optional<QString> TSingleInstance::PrivateFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && IsPrivateFolder(runtime)) {
        return QString::fromLocal8Bit(runtime);
    }
    const QByteArray own = "/tmp/veltrane-" + QByteArray::number(::geteuid());
    ::mkdir(own.constData(), 0700);
    // The result of mkdir is not needed: the folder may remain from an earlier run, and this check
    // decides either way.
    if (IsPrivateFolder(own)) {
        return QString::fromLocal8Bit(own);
    }
    return std::nullopt;
}

TSingleInstance::TSingleInstance(std::optional<QString> folder, QObject* parent)
    : QObject(parent), Folder_(std::move(folder)) {}

TSingleInstance::~TSingleInstance() {
    if (Server_ != nullptr) {
        Server_->close();
    }
    if (LockFd_ >= 0) {
        ::close(LockFd_);
    }
}

QString TSingleInstance::SocketPath() const {
    return Folder_ ? *Folder_ + QLatin1Char('/') + QLatin1String(ActivationSocketName) : QString();
}

bool TSingleInstance::OtherInstanceRunning() {
    // flock belongs to the open file, not the process, so a second open here would be refused by
    // this copy's own lock and look like another copy.
    if (!Folder_ || LockFd_ >= 0) {
        return false;
    }
    const QByteArray path =
        (*Folder_ + QLatin1Char('/') + QLatin1String(InstanceLockName)).toLocal8Bit();
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Held until the process ends; the kernel releases it even after a crash.
        LockFd_ = fd;
        return false;
    }
    // Read before close, which may change errno. Only a lock conflict counts as another copy.
    const bool heldByOther = errno == EWOULDBLOCK;
    ::close(fd);
    return heldByOther;
}

bool TSingleInstance::ActivateOtherInstance(int timeoutMs) {
    if (!Folder_) {
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // The running copy may have taken the lock a moment ago and not be listening yet.
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(SocketPath());
        if (socket.waitForConnected(500)) {
            socket.write(ActivateLine);
            const bool sent = socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState) {
                socket.waitForDisconnected(1000);
            }
            return sent;
        }
        // Tested after a failed attempt, so even a timeout of 0 tries once.
        if (timer.elapsed() >= timeoutMs) {
            return false;
        }
        QThread::msleep(50);
    }
}

bool TSingleInstance::Listen() {
    // Without the lock, the removal below could take away the socket of a copy that is still
    // listening.
    if (!Folder_ || LockFd_ < 0 || Server_ != nullptr) {
        return false;
    }
    QLocalServer::removeServer(SocketPath());
    Server_ = new QLocalServer(this);
    Server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(Server_, &QLocalServer::newConnection, this, &TSingleInstance::OnConnection);
    return Server_->listen(SocketPath());
}

void TSingleInstance::OnConnection() {
    while (QLocalSocket* socket = Server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(*socket)) {
            socket->abort();
            continue;
        }
        const auto read = [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine(64) == ActivateLine) {
                    emit activationRequested();
                }
            }
            // Nothing longer than one short line is ever sent; anything else is dropped.
            if (socket->bytesAvailable() > 64) {
                socket->abort();
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        // The line may have arrived before readyRead was connected, and then no further signal
        // would announce it.
        read();
    }
}
