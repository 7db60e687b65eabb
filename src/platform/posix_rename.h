// The no-replace rename for file systems whose rename cannot refuse to
// replace; exposed for its own tests.
#pragma once

namespace quillomate {

// Moves the plain file `from` to `to`, both names in the folder `dirfd`, by a
// hard link and an unlink. Fails, changing nothing, when `to` exists or
// `from` is not a plain file; when the unlink fails the new link goes again.
bool RenameByLink(int dirfd, const char* from, const char* to);

}  // namespace quillomate
