#pragma once

// The helper's pages for screen readers, set up before the application is made: the engine
// builds a page's accessible tree on Linux only when told it may, and a view whose window sits
// in the program's window is no top-level window of this process, which Qt's accessible
// application would leave out of the tree.
void readPagesToScreenReaders();
