#pragma once

#include "db/RowReader.h"
#include "db/TIBStatement.h"

#include <QSqlRecord>

// A reading query: opened by its statement text, positioned on its first
// row, fields looked up by name ignoring case. It stays open (and so does
// the transaction) until close(), a new text, or a commit of the transaction.
class TIBQuery : public TIBStatement, public RowReader
{
    Q_OBJECT
public:
    TIBQuery(TIBDatabase *database, TIBTransaction *transaction = nullptr, QObject *parent = nullptr);

    // Throws Exception with the engine's message.
    void open();
    void close() override;
    bool isActive() const { return query() != nullptr; }

    bool isEmpty() const { return m_empty; }
    bool eof() const { return m_eof; }
    void next();

    bool fieldExists(const QString &name) const;
    // Unknown fields throw Exception. Past the last row every field reads
    // as NULL. The typed readers come from RowReader.
    bool isNull(const QString &name) const override;
    QVariant value(const QString &name) const override;
    // The current row's fields, for keeping a copy.
    const QSqlRecord &record() const { return m_record; }

private:
    int indexOf(const QString &name) const;

    QSqlRecord m_record;
    bool m_empty = true;
    bool m_eof = true;
};
