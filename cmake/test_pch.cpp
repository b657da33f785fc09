// Source of the test programs' shared precompiled header (see Project.cmake).
