// The benchmarks link no test library, so the shared test pictures are compiled here.
#include "support/TestPictures.cpp"
