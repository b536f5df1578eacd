// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One running copy per user: a lock file that the first copy holds for its whole life, and a
// local socket through which a later copy asks it to show its window. Both live in a folder
// only this user can enter.

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <optional>

inline constexpr const char* InstanceLockName = "orlenby.veltrane_ua_mutex";
inline constexpr const char* ActivationSocketName = "orlenby.veltrane_ua";

class TSingleInstance : public QObject {
    Q_OBJECT

public:
    // XDG_RUNTIME_DIR when it is private to this user, else a folder made for this user with
    // mode 0700 under /tmp; nothing when neither is private (then the copy runs unguarded).
    static std::optional<QString> PrivateFolder();

    // `folder` as PrivateFolder gives it; nothing means no guard at all.
    explicit TSingleInstance(std::optional<QString> folder, QObject* parent = nullptr);
    ~TSingleInstance() override;

    // Takes the lock; true when another copy holds it. Without a private folder, or when the
    // lock cannot be made, false: this copy runs without the guard.
    bool OtherInstanceRunning();

    // Asks the running copy to show its window, waiting at most `timeoutMs` for it to listen.
    bool ActivateOtherInstance(int timeoutMs = 3000);

    // Listens for later copies (after a successful OtherInstanceRunning() == false); a socket
    // left behind by a crashed copy is removed first, as the lock proves it is stale.
    bool Listen();

    QString SocketPath() const;

signals:
    void activationRequested();

private:
    void OnConnection();

    std::optional<QString> Folder_;
    int LockFd_ = -1;
    QLocalServer* Server_ = nullptr;
};
