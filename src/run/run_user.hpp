// Who a run works as. Root's run in a working directory that another user owns (the board's
// user, "bbs") works as that user from before its lock and its first read: their links and
// files can then aim it only at what they could write themselves, and every file it makes
// is theirs, so that their own next run finds the board as it left it. Root's run in a
// directory of root's that others may write is refused. Any other run stays who it is.
#pragma once

#include <string>

// What settleRunUser() did.
struct SettledUser {
  bool changed = false;  // the process now works as the directory's owner
  // For the dry run: "a run here works as bbs, the owner of /srv/novlst"; empty unless
  // changed.
  std::string description;
};

// Settles who the process works as, as described above. Before it gives up root it gives
// the directory's owner back the program's own files there that root owns (an earlier run
// by hand left them so): regular files only, never through a link. Throws FileError: 13
// "the working directory is writable by others" for root in such a directory of root's,
// before anything is read; the system's code when the directory cannot be examined, a file
// cannot be given back, or the process cannot become that user.
SettledUser settleRunUser();
