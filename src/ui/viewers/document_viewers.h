#pragma once

// Empties the address the text and HTML viewers remember (when one is registered), so
// their next view loads its document again. The app state calls it whenever the
// current assistant changes.
void forgetViewerAddresses();
