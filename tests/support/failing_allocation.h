// Allocations that fail on cue, for the tests of what the program does
// when memory runs out: the global operator new of the test binary that
// links failing_allocation.cpp.
#pragma once

// Once this many more allocations have succeeded, every one fails (the
// new handler is called, or std::bad_alloc thrown), until it is set back
// to -1 (never fail).
extern long allocations_until_failure;
// Allocations that have succeeded so far.
extern long allocations_made;
