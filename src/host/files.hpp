// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// DOS-style file access on drives mapped to host directories.
// Paths are DOS paths: "A:\VRC38T\DATA\X.DAT" (a drive letter and a colon alone, or with a
// backslash, is the drive's root), or a path without a drive, relative to the current directory
// (set_current_dir). '\' and '/' both separate components; "." and ".." work as in DOS, and ".." never
// leaves the drive. Names match case-insensitively per component; new files are created in
// upper case and must be 8.3 names.
// Every call that meets a critical error (drive not ready, write-protected, I/O error) records it
// in the critical-error code as DOS did; only the first error after a clear is kept. Errors DOS
// reports without a critical error (file not found, access denied on reading, disk full) leave it.
#include <cstddef>
#include <cstdio>
#include <cstdint>

// Critical-error code: 0 none, 1 write-protected, 2 drive not ready, 3 other.
int critical_error();
void clear_critical_error();

// The drive map: letter -> host directory. An unmapped drive, or one whose directory is missing,
// is "not ready". map_drive(letter, nullptr) unmaps it.
void map_drive(char letter, const char* dir);
bool drive_mapped(char letter);
// The host directory that paths without a drive start from, the DOS current directory; nullptr
// or "" is the process's own current directory. A missing one holds no files (and raises no
// critical error).
void set_current_dir(const char* dir);
const char* drive_dir(char letter);  // nullptr when unmapped
// Unmaps every drive, forgets the current directory, closes every open handle, clears the critical-error code and any
// injected failure: the file host as at start.
void reset_files();

constexpr int DOS_READ = 0;
constexpr int DOS_WRITE = 1;  // create or truncate
// Handles are small non-negative numbers; -1 on failure.
// Only plain files are opened: a FIFO, a device or a directory fails at once without a critical
// error, as a file that cannot be opened; for writing, so does what dos_replace cannot create,
// and an existing file that may not be written.
int dos_open(const char* path, int mode);
int dos_read(int handle, void* buf, int count);         // bytes read (0 at the end), -1 on error
int dos_write(int handle, const void* buf, int count);  // bytes written, -1 on error
int dos_close(int handle);                              // 0, or -1 when the data did not reach the disk
// 0 or -1; a read-only file, or one reached through a link out of the drive, is not deleted
// (no critical error).
int dos_delete(const char* path);
bool dos_exists(const char* path);  // a file (not a directory) is there
// Replaces the whole file atomically: a temporary file in the same directory, flushed, renamed
// over the old one (through a symbolic link: over the file it names), with the old one's mode.
// On failure the old file stays and the temporary file is removed; temporary files that ended
// processes left in the directory are removed first.
// Returns 0; DOS_DISK_FULL; DOS_READ_ONLY when the file is there and may not be written (no
// write permission bit, or not the user's to write), which is kept as it is; or -1 for another
// error (the critical-error code tells which). A name that is, or links to, anything but a plain
// file, or whose real path leaves the drive's directory through a link, cannot be created: -1
// without a critical error. Links that stay on the drive are followed.
constexpr int DOS_DISK_FULL = 1;
constexpr int DOS_READ_ONLY = 2;
int dos_replace(const char* path, const void* data, int count);
// The same on a host path, for the command line's files: 0, or -1 with errno set.
int host_replace_file(const char* path, const void* data, int count);
// Creates a new file whole at a host path, never over another: 0, or -1 with errno set
// (EEXIST when the name is taken).
int host_create_file(const char* path, const void* data, int count);
// A directory at a host path (there already is fine): 0, or -1 with errno set.
int host_make_dir(const char* path);
// Reads at most max bytes of the file at a host path: the number read, or -1 with errno set.
int host_read_file(const char* path, void* buf, int max);
// Opens the file at a host path for appending (made when missing), or a FIFO with a reader or a
// device, without waiting: a FIFO that no one reads fails at once (ENXIO). nullptr with errno set.
std::FILE* host_open_append(const char* path);
// The host path a DOS path stands for (its last component need not exist yet); 0, or -1 when
// the drive is not mapped or a directory on the way is missing.
int dos_host_path(const char* dos, char* out, size_t size);
// Free bytes on the drive of the path ("A:", or any path on it; a path without a drive asks
// about the current directory): statvfs of its directory. -1 when not ready.
int64_t dos_free_space(const char* path);
// The 8.3 names of the plain files in a directory that match a pattern ("*.DAT", DOS wildcards
// '*' and '?'), in upper case, in the order the directory gives them; a name is listed once even
// when the host holds it in several cases. Calls fn for each; returns the number found, -1 when
// the directory is not there.
int dos_find(const char* dir, const char* pattern, void (*fn)(const char* name, void* ctx), void* ctx);
bool dos_dir_exists(const char* dir);

// The names in a directory at a host path, one at a time, in the order the directory gives them
// ("." and ".." may be among them).
struct HostDir {
  void* handle;
};
int host_open_dir(HostDir* d, const char* path);  // 0, or -1 with errno set
// The next name, kept until the next call; nullptr at the end (errno 0) or on an error (errno set).
const char* host_read_dir(HostDir* d);
void host_close_dir(HostDir* d);

// What a failure of the host-path calls above (their errno) means to the program: the disk (or
// the user's share of it) is full; the file or the medium may not be written.
bool disk_full_error(int err);
bool write_protect_error(int err);

// For tests: the next call that writes (dos_open for writing, dos_write, dos_replace,
// dos_delete) fails with this errno, as the disk would make it fail. While ENOSPC is pending,
// dos_free_space reports 0. 0 cancels.
void inject_file_error(int err);
