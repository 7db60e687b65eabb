// The no-replace rename for file systems whose rename cannot refuse to
// replace; exposed for its own tests.
#pragma once

namespace quillomate {

// Moves `from` to `to`, both names in the folder `dirfd`, without ever
// replacing an entry: `to` is first created empty and exclusively, and `from`
// is renamed over it only while it is still that empty file. Fails when `to`
// exists (as anything) or `from` is missing or a folder; on failure the
// reservation goes again. A crash leaves at most an empty file at `to`.
bool RenameOntoReservation(int dirfd, const char* from, const char* to);

}  // namespace quillomate
