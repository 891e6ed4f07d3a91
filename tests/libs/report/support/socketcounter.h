#pragma once

// How many IPv4 UDP sockets this process has opened so far. Linking this
// object puts its socket() in front of the C library's, so the count includes
// the sockets Qt opens on the program's behalf.
int udpSocketsOpened();
