// The no-replace rename for file systems whose rename cannot refuse to
// replace; exposed for its own tests.
#pragma once

#include <sys/types.h>

#include "platform/file_system.h"

namespace quillomate {

// Moves `from` to `to`, both names in the folder `dirfd`, without ever
// replacing an entry: `to` is first created empty and exclusively, and `from`
// is renamed over it only while it is still that empty file. Fails when `to`
// exists (as anything) or `from` is missing or a folder; on failure the
// reservation goes again. A crash leaves at most an empty file at `to`.
// `notes` hears of the reservation before it is made and once it is there.
bool RenameOntoReservation(int dirfd, const char* from, const char* to,
                           Directory::ReservationNotes* notes = nullptr);

// Removes `name` of the folder `dirfd` only while it is the empty plain file
// `device`/`inode` that nobody else holds open. It is first moved aside under
// a name of its own, so that what is checked is what is removed; anything
// else is put back.
bool RemoveReservationAt(int dirfd, const char* name, dev_t device, ino_t inode);

// True when the file system of `dirfd` keeps a file's last-write time
// through a rename.
bool RenameKeepsTimesAt(int dirfd);

}  // namespace quillomate
