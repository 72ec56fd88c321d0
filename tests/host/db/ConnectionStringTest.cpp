// Connection strings as --db, the account-set tool and an embedding host write them: which engine,
// which parts, what a message may show (never a password), and what is refused; and the engines
// this build lacks refused by name when a connection is made.
#include "host/db/ConnectionString.h"
#include "host/db/BackendRegistry.h"
#include "host/db/Connection.h"
#include "host/db/EngineError.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace sarvo::db::test {

namespace {

// The parts of a parsed string on one line, for comparing whole.
QString parts(const ConnectionString& c) {
    switch (c.scheme()) {
    case ConnectionString::Scheme::Sqlite:
        return QStringLiteral("sqlite path=%1").arg(c.path());
    case ConnectionString::Scheme::PostgreSql:
        return QStringLiteral("postgresql user=%1 password=%2 host=%3 port=%4 database=%5")
            .arg(c.user(), c.password(), c.host())
            .arg(c.port())
            .arg(c.database());
    case ConnectionString::Scheme::Odbc:
        break;
    }
    return QStringLiteral("odbc %1 password=%2").arg(c.odbc(), c.password());
}

TEST(ConnectionStringTest, ParsesEachEngineAndDescribesItWithoutThePassword) {
    struct Case {
        QString text, parts, described;
    };
    const std::vector<Case> cases = {
        {"sqlite:/data/001.db", "sqlite path=/data/001.db", "sqlite:/data/001.db"},
        {"/data/001.db", "sqlite path=/data/001.db", "sqlite:/data/001.db"},
        {"  SQLite:rel/001.db ", "sqlite path=rel/001.db", "sqlite:rel/001.db"},
        {"C:/sets/001.db", "sqlite path=C:/sets/001.db", "sqlite:C:/sets/001.db"},
        {"file:/data/001.db?mode=ro", "sqlite path=file:/data/001.db?mode=ro",
         "sqlite:file:/data/001.db?mode=ro"},
        {"postgresql://sarvo:s3cret@db.example:5433/accounts?sslmode=disable",
         "postgresql user=sarvo password=s3cret host=db.example port=5433 database=accounts",
         "postgresql://sarvo@db.example:5433/accounts?sslmode=disable"},
        {"postgres://localhost/acc", "postgresql user= password= host=localhost port=0 database=acc",
         "postgresql://localhost/acc"},
        {"postgresql://u%40x:p%3Aw@[::1]:5432/d%20b?application_name=sarvo",
         "postgresql user=u@x password=p:w host=[::1] port=5432 database=d b",
         "postgresql://u@x@[::1]:5432/d b?application_name=sarvo"},
        {"postgresql://acc@h/d?password=pw2&sslmode=require",
         "postgresql user=acc password=pw2 host=h port=0 database=d", "postgresql://acc@h/d?sslmode=require"},
        {"odbc:DSN=Sarvo;UID=acc;PWD=secret", "odbc DSN=Sarvo;UID=acc;PWD=secret password=secret",
         "odbc:DSN=Sarvo;UID=acc"},
        {"odbc:Sarvo", "odbc DSN=Sarvo password=", "odbc:DSN=Sarvo"},
        {"odbc:Driver={SQL Server};Server=x;Pwd={a;b}}c};Database=acc",
         "odbc Driver={SQL Server};Server=x;Pwd={a;b}}c};Database=acc password={a;b}}c}",
         "odbc:Driver={SQL Server};Server=x;Database=acc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const ConnectionString parsed = ConnectionString::parse(c.text);
        EXPECT_EQ(parts(parsed), c.parts);
        EXPECT_EQ(parsed.describe(), c.described);
    }
}

TEST(ConnectionStringTest, RefusesWhatNamesNoDatabase) {
    struct Case {
        QString text, message;
    };
    const std::vector<Case> cases = {
        {"", "Empty connection string"},
        {"   ", "Empty connection string"},
        {"mysql://h/d", "No database engine for \"mysql\""},
        {"sqlite:", "No file path"},
        {"postgresql:h/d", "postgresql://user@host:port/database"},
        {"postgresql://h:99999/d", "Bad port \"99999\""},
        {"odbc:", "No data source"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        try {
            ConnectionString::parse(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.kind(), FailureKind::CannotOpen);
            EXPECT_TRUE(e.description().contains(c.message)) << e.what();
        }
    }
}

TEST(ConnectionStringTest, AnEngineOutsideTheBuildIsRefusedByNameAndWithoutThePassword) {
    for (const QString text : {"postgresql://acc:pw1@db/001", "odbc:DSN=Sarvo;PWD=pw1"}) {
        SCOPED_TRACE(text.toStdString());
        const QString scheme = text.section(':', 0, 0);
        if (BackendRegistry::has(scheme)) continue; // this build has it: nothing to refuse
        Connection connection(text);
        EXPECT_EQ(connection.engineName(), scheme);
        EXPECT_FALSE(connection.describe().contains("pw1"));
        try {
            connection.open();
            ADD_FAILURE() << "opened";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.kind(), FailureKind::CannotOpen);
            EXPECT_TRUE(e.description().contains("is not available in this build")) << e.what();
            EXPECT_TRUE(e.description().contains(connection.describe())) << e.what();
            EXPECT_FALSE(e.description().contains("pw1")) << e.what();
        }
        EXPECT_EQ(connection.state(), Connection::Closed);
    }
}

} // namespace

} // namespace sarvo::db::test
