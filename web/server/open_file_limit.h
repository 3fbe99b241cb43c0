#pragma once
// The server's open-file limit: raised at start from the soft limit to the hard one, and the
// number of sessions that the limit can hold, since each session and each waiting connection
// costs descriptors.
#include <string>

struct OpenFileLimit {
    long before = 0;        // the soft limit the server was started with
    long now = 0;           // the soft limit after raising it
    std::string error;      // why it could not be read or raised, empty when it was
};

// Raises the soft limit of open files to the hard limit (or the system's ceiling).
OpenFileLimit RaiseOpenFileLimit();

// Descriptors the server needs at most for maxSessions sessions: its own few, a socket and a
// terminal per session, and a socket per connection that is not yet a session.
long DescriptorsNeeded(int maxSessions);

// The most sessions whose descriptors fit in limit; 0 when not even one does.
int SessionsThatFit(long limit);
