#pragma once

// Where a picture's address came from. A server's address is loaded only when it is a web
// address (an app asset name stays an asset); only a file the user picked on this machine
// is read from a local path.
enum class ImageOrigin { server, pickedFile };
