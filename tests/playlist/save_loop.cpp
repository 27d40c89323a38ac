// Saves one list file over and over in two alternating versions, through the
// list's own save, until it is killed. The crash test's child.
#include "big_list.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: save_loop <list file> <scratch folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    ListModel versions[2];
    LoadBigList(versions[0], folder + "/a.tvr", 'A');
    LoadBigList(versions[1], folder + "/b.tvr", 'B');
    for (ListModel& model : versions) model.SetListPath(QString::fromLocal8Bit(argv[1]));
    // One line after each save, so that the killer can pick its moment.
    for (;;) {
        for (ListModel& model : versions) {
            model.SaveList();
            std::fputs("saved\n", stdout);
            std::fflush(stdout);
        }
    }
}
