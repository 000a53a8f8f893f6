// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system's file calls that the DOS files (host/files.cpp) stand on, on host paths: each
// system implements them once (host/posix/files.cpp), with its failures as errno values. The
// DOS files keep the rest: the drive map, names and wildcards, the critical-error code and the
// handle table. A write never leaves its drive: drive_root is the host directory of the drive
// the DOS path named (nullptr for a path without a drive), and a real path outside it is refused.
#include <cstdint>
#include <string>

// What is at a host path, through links.
constexpr int FS_MISSING = 0, FS_FILE = 1, FS_DIR = 2, FS_OTHER = 3;
int fs_kind(const char* path);
// Whether the name itself is there (a link counts, even one to nothing).
bool fs_name_taken(const char* path);

// Where a write to the host path goes (its directory is there): a new name (FS_TARGET_NEW), an
// existing plain file the user may write (FS_TARGET_FILE) or may not (FS_TARGET_READ_ONLY: no
// write permission bit, as DOS marks a file read-only, or not the user's to write). path becomes
// the real path, through links. -1 with errno set otherwise: EINVAL for a name that is, or links
// to, anything but a plain file, or whose real path leaves drive_root.
constexpr int FS_TARGET_NEW = 0, FS_TARGET_FILE = 1, FS_TARGET_READ_ONLY = 2;
int fs_write_target(std::string& path, const char* drive_root);
// Whether the plain file at the host path may be deleted: the user may write it, and its real
// directory is on the drive. When not, errno tells why (EROFS: a read-only medium).
bool fs_deletable(const char* path, const char* drive_root);
int fs_delete(const char* path);  // 0, or -1 with errno set

// Opens a plain file for reading, or for writing (made when missing, else emptied), without
// waiting for a FIFO's other end or a device: anything but a plain file fails (EINVAL). A
// descriptor of the system's, or -1 with errno set.
int fs_open(const char* path, bool writing);
int fs_read(int fd, void* buf, int count);           // bytes read (count unless at the end), or -1
bool fs_write(int fd, const void* data, int count);  // all of it, or false with errno set
int fs_sync(int fd);                                 // 0 when the data reached the disk, or -1
int fs_close(int fd);                                // 0, or -1 with errno set
// Replaces the file at the host path whole and atomically (host/files.hpp, dos_replace): 0, or
// the errno of the failure, the old file kept.
int fs_replace(const std::string& path, const void* data, int count);
// Whether a host path (exists: the file or directory is there; else the directory it would be
// made in) stays on the drive through its links: 0, or -1 with errno set (EXDEV when it leaves).
int fs_drive_path(const std::string& host, bool exists, const char* drive_root);
// Free bytes of the file system of a host directory, or -1 with errno set.
int64_t fs_free_space(const char* dir);

// The DOS files' own, for the calls above that write: takes the failure a test injected
// (inject_file_error), if any, into errno and returns true.
bool take_injected_error();
