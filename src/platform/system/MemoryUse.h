#pragma once

// Large blocks (decoded photos, a progressive JPEG's coefficients, frames) go back to the
// system as soon as they are freed, instead of staying in the allocator's arenas: a show
// frees and takes such blocks on two threads at every picture.
void ReturnLargeBlocksAtOnce();
