#pragma once

// The small table the engine's tests work on: four fields (N, KIND, P, NAME) in a fresh
// temporary directory for each test object.

#include "platform/dbf/tdbf.h"

#include <QObject>
#include <QTemporaryDir>

QList<TFieldDef> smallDefs();

struct Row
{
    QVariant n, kind, p, name;
};

void appendRow(TDbf &t, const Row &r);

class SmallTableTest : public QObject
{
protected:
    QTemporaryDir m_dir;
    QString m_path; // the file of the table openNew made last

    // Creates the table name with the small fields in m_dir and opens it.
    void openNew(TDbf &t, const QString &name = QStringLiteral("t.db"));
};
