// Child process of the durability test: writes a stream of changes to a store
// and prints "ack N" after each write that returned success.
#include "core/Collections.h"
#include "core/SqliteStore.h"

#include <QCoreApplication>

#include <cstdio>

using namespace veldra;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    auto store = SqliteStore::open(QString::fromLocal8Bit(argv[1]));
    if (!store)
        return 3;
    const QString key = QStringLiteral("veldra-elevage-animaux-v1");
    RecordList list = readCollection(*store, key);
    const QString last = store->get(QStringLiteral("counter")).value_or(QStringLiteral("-1"));
    for (int i = last.toInt() + 1;; ++i) {
        // Each step puts a record first, edits an older one and moves a counter, in one batch.
        list.prepend(Record{{QStringLiteral("id"), QStringLiteral("r%1").arg(i)},
                            {QStringLiteral("n"), i},
                            {QStringLiteral("texte"), QString(200, QLatin1Char('x'))}});
        const qsizetype middle = list.size() / 2;
        Record edited = list.at(middle);
        edited.insert(QStringLiteral("vu"), i);
        list[middle] = edited;
        if (!store->apply({StoreChange::writeRecords(key, list),
                           StoreChange::setText(QStringLiteral("counter"), QString::number(i))}))
            return 4;
        std::printf("ack %d\n", i);
        std::fflush(stdout);
    }
}
