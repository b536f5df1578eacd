// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window's pictures: the shared list of 28 (indexes by role, as the handlers use them),
// the six frames of the busy animation, and the few larger pictures. All are drawn by this
// project, as SVG or in code, and render sharply at any screen density.

#include <QIcon>
#include <QPixmap>
#include <QSize>

inline constexpr int ImageListCount = 28;

// Roles of the list's pictures.
namespace Images {
inline constexpr int TabGenerator = 0, TabEncryption = 1, TabAccounts = 2, TabAbout = 3;
inline constexpr int Website = 4, PasswordColumn = 5, LoginColumn = 6, Ok = 7, Add = 8;
inline constexpr int NotSignedIn = 2, Generate = 9, Cancel = 10, Exit = 11, Encrypt = 12;
inline constexpr int Decrypt = 13, Copy = 14, Edit = 15, Remove = 16, ModeWifi = 17;
inline constexpr int ModeNormal = 18, ModeOwnMask = 19, ModeFile = 20, ModeMemorable = 21;
inline constexpr int ModeSerial = 22, ModeInversion = 23, ModeLogins = 24, SelectAll = 25;
inline constexpr int Save = 26, Paste = 27;
}  // namespace Images

// The picture of a mode (0 to 7) of the mode box.
int ModeImage(int mode);

QIcon ImageListIcon(int index);
QPixmap ImageListPixmap(int index, int size = 16);

inline constexpr int AnimationFrameCount = 6;
QPixmap AnimationFrame(int frame);

// The eye of a password box's reveal button: open to show the password, struck to hide it.
QIcon RevealIcon(bool revealed);

QIcon ProgramIcon();
QPixmap ProgramPicture(int size);
// The donation link's picture and the plain badge of the same size beside it.
QPixmap DonationPicture(QSize size);
QPixmap BadgePicture(QSize size);
// The file job's progress: the grey track and the blue bar drawn over it.
QPixmap ProgressTrackPicture(QSize size);
QPixmap ProgressFillPicture(QSize size);
