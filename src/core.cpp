// The core library needs one translation unit before its subsystems land.
namespace skyjoust { int coreLibraryAnchor = 0; }
