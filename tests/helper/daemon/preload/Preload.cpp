// A library that any process may preload: code that nobody signed, inside a signed program. That
// it is mapped is enough to make the process another program than the one signed.

extern "C" int helperPreloadIsMapped() { return 1; }
