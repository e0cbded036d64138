#pragma once
// Where the checkout's test data and sources lie, for tests that read files.
#include <QString>

// tests/data, with a trailing path appended ("/bundle").
QString quirelTestData(const QString &path = QString());
// The checkout's root folder, with a trailing path appended.
QString quirelSourceRoot(const QString &path = QString());
