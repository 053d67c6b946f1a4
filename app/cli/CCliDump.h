#pragma once

#include <QByteArray>

class CDbConnection;

// The whole card database as one JSON object: "properties" (or null without a Properties table),
// "entries" and "attachments" in physical row order, and "cards" with the size and SHA-256 of each rich
// text and the length of its plain text. Throws CDbError when a table cannot be read.
class CCliDump
{
public:
    static QByteArray Dump(CDbConnection& connection);
};
