// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A backup of every read: the image read, saved as a new data file with a DOS 8.3 name that sorts
// by time (YYMMDDnn.DAT, nn counting 00..ZZ within the day) and never replaces another, in
// A:\VRC38T\BACKUP (created on demand) or the host directory of [backup] directory.
#include <cstddef>
#include <cstdint>

// The host directory of [backup] directory; "" for the default.
void set_backup_directory(const char* host_dir);
// Saves the image under the first free name: 0 with the file's host path in path, or -1 with
// errno set and the reason in words in path (ENOSPC: the disk is full, or every name of the day
// is taken; EROFS, EACCES, EPERM: it may not be written; EXDEV: the default directory leads out
// of drive A: through a link).
int save_backup(const uint8_t* image, char* path, size_t size);
// After a read on the screens: the backup, and the disk-full or critical-error box when it fails.
void backup_after_read();
