// The shared library's own translation unit; the export itself lives in engine_export.cpp.
