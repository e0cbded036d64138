#pragma once
// The helper programs of the services' tests.
#include <QString>

// A program that installs the crash handler and raises SIGSEGV.
QString quirelCrashProbe();
// The updates' installer program.
QString quirelInstaller();
