// The graph window's File > Save As... on a real display, used as a user uses it: the type
// chosen in the panel's pop-up with the mouse and keys, the name typed, Return. Whichever comes
// first, the type decides the file's extension and its format (a name typed with another type's
// extension is written as that type), and every type writes its file, which a program of its
// own reads back (poppler for PDF, Ghostscript for PostScript and EPS, netpbm's decoders for
// the pictures). Ctrl+C and Edit > Copy with the graph window in front put the graph on the X
// clipboard as PDF, PNG and TIFF, as its toolbar's Copy does.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/graphics/gi.h"
#include "shell/graphview.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"
#include "../unit/files.h"

using namespace dorir;
namespace fs = std::filesystem;

namespace {

// What the reader (a program and its options, parted at blanks) says of the file: pdfinfo and gs
// directly, a picture decoder's output (a PNM image, written beside the file) by pnmfile, which
// tells its size.
testkit::ran read_back(const char* reader, const std::string& file) {
    const bool decoder = std::string(reader).find("topnm") != std::string::npos;
    std::vector<std::string> args;
    std::istringstream words(reader);
    for (std::string w; words >> w;) args.push_back(w);
    args.push_back(file);
    const testkit::ran r = testkit::run_program(args, !decoder);
    if (!decoder || r.status != 0) return r;
    std::ofstream(file + ".pnm", std::ios::binary) << r.out;
    return testkit::run_program({"pnmfile", file + ".pnm"}, true);
}

bool have(const char* tool) { return std::system((std::string("command -v ") + tool + " > /dev/null").c_str()) == 0; }

class GraphsSave : public ::testing::Test {
protected:
    shell::GraphWindowController* c = nullptr;
    QWidget* top = nullptr;
    void SetUp() override {
        c = wxt::draw_graph({"drop _all", "set obs 5", "generate x = _n", "generate y = _n * _n", "graph7 y x"});
        ASSERT_NE(c, nullptr);
        top = wxt::widget_of(c->window());
        ASSERT_TRUE(top->isVisible());
    }
    void TearDown() override {
        wxt::cancel_pending();
        while (wxt::run_line()) {
        }
        if (shell::controller_of(topgi())) wxt::close_box(top);
        wxt::command("drop _all");
    }
    // The graph window in front, with the keyboard, as a click on it leaves it.
    void to_front() {
        QWidget* canvas = static_cast<QWidget*>(winsys::qt_widget_of(c->view()->canvas()));
        wxt::x_click(canvas, QPoint(30, 30));
        ASSERT_TRUE(wxt::wait_for([this] { return QApplication::activeWindow() == top; }));
    }
    // File > Save As... from the graph window in front, once the panel is answered (answered
    // set), and the lines it typed run.
    void save_as(const bool& answered) {
        ASSERT_NO_FATAL_FAILURE(to_front());
        ASSERT_TRUE(wxt::choose(top, "File>Save As..."));
        ASSERT_TRUE(wxt::wait_for([&answered] { return answered; }, 8000));
        wxt::settle(100);
        while (wxt::run_line()) {
        }
    }
};

// Chooses the type at index from the panel's type pop-up: a click opens it, the arrow keys
// move to the type, Return takes it.
void choose_type(QFileDialog* d, int index) {
    auto* types = d->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    wxt::x_click(types, QPoint(types->width() / 2, types->height() / 2));
    ASSERT_TRUE(wxt::wait_for([types] { return types->view()->isVisible(); })) << "the pop-up opened";
    for (int at = types->currentIndex(); at < index; at++) wxt::x_key(0xff54);   // Down
    for (int at = types->currentIndex(); at > index; at--) wxt::x_key(0xff52);   // Up
    wxt::x_return();
    ASSERT_TRUE(wxt::wait_for([types] { return !types->view()->isVisible(); }));
    EXPECT_EQ(types->currentIndex(), index);
}

// Puts the name into the panel's name field by the keyboard, in place of what it held.
void type_name(QFileDialog* d, const std::string& name) {
    auto* field = d->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(field, nullptr);
    wxt::x_click(field, QPoint(field->width() / 2, field->height() / 2));
    wxt::x_key('a', true, wxt::XMOD_CTRL);
    wxt::x_type(name);
    EXPECT_EQ(field->text().toStdString(), name);
}

// Each type of the panel of a graph drawn by graph7 (not live), chosen before or after the name
// is typed, and the program that reads the file written back: what it must print.
struct savecase {
    int type;                 // the index in the panel's types
    bool type_first;          // the type is chosen before the name is typed
    const char* typed;        // the name typed
    const char* written;      // the file that must be written
    const char* reader;       // the command that reads it back (the file after it), "" none
    const char* says;         // what the reader's output holds ("@size": the view's size)
};
const savecase cases[] = {
    {1, true, "scat1", "scat1.pdf", "pdfinfo", "Pages:           1"},
    {2, false, "scat2", "scat2.png", "pngtopnm", "@size"},
    {3, true, "scat3", "scat3.gif", "giftopnm", "@size"},
    {4, false, "scat4", "scat4.jpg", "jpegtopnm", "@size"},
    {5, true, "scat5", "scat5.jpg", "jpegtopnm", "@size"},
    {6, false, "scat6", "scat6.tif", "tifftopnm", "@size"},
    {7, true, "scat7", "scat7.ps", "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox", "%%BoundingBox:"},
    {8, false, "scat8", "scat8.eps", "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox", "%%BoundingBox:"},
    {9, true, "scat9", "scat9.eps", "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox", "%%BoundingBox:"},
    {0, false, "scat0", "scat0.gph", "", ""},
    // another type's extension typed after the type was chosen: the name is kept and the file
    // is of the type its extension names
    {2, true, "other.pdf", "other.pdf", "pdfinfo", "Pages:           1"},
    {1, true, "other.tif", "other.tif", "tifftopnm", "@size"},
    // a type chosen after the name was typed puts its extension in place of the name's
    {1, false, "swap.tif", "swap.pdf", "pdfinfo", "Pages:           1"},
};

TEST_F(GraphsSave, EveryTypeWritesItsFileWithItsExtensionWheneverItIsChosen) {
    for (const char* tool : {"pdfinfo", "gs", "pngtopnm", "giftopnm", "jpegtopnm", "tifftopnm", "pnmfile"})
        if (!have(tool)) GTEST_SKIP() << tool << " is not installed";
    // The pictures are drawn at the view's size.
    const QSize view = static_cast<QWidget*>(winsys::qt_widget_of(c->view()->canvas()))->size();
    for (const savecase& k : cases) {
        SCOPED_TRACE(std::string("type ") + std::to_string(k.type) + ", name " + k.typed);
        const bool type_first = k.type_first;
        std::string folder;
        bool answered = false;
        wxt::when_shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                        [&](QWidget* w) {
                            auto* d = static_cast<QFileDialog*>(w);
                            d->setDirectory(QString::fromStdString(wxt::workdir()));
                            folder = d->directory().absolutePath().toStdString();
                            if (type_first) choose_type(d, k.type);
                            type_name(d, k.typed);
                            if (!type_first) choose_type(d, k.type);
                            wxt::x_return(false);
                            answered = true;
                        });
        // PostScript and EPS are written by the command the panel typed.
        ASSERT_NO_FATAL_FAILURE(save_as(answered));
        for (const std::string& l : wxt::results_lines(4)) EXPECT_FALSE(l.starts_with("r(")) << l;
        const std::string file = folder + "/" + k.written;
        ASSERT_TRUE(fs::exists(file)) << file << " was not written";
        for (const char* wrong : {".gph", ".png", ".pdf"}) {
            if (!std::string(k.written).ends_with(wrong)) {
                EXPECT_FALSE(fs::exists(folder + "/" + k.typed + wrong)) << k.typed << wrong << " was written";
            }
        }
        if (std::string(k.written) != k.typed && std::string(k.typed).find('.') != std::string::npos) {
            EXPECT_FALSE(fs::exists(folder + "/" + k.typed)) << k.typed << " was written";
        }
        if (*k.reader) {
            const testkit::ran r = read_back(k.reader, file);
            EXPECT_EQ(r.status, 0) << k.reader << " " << file << "\n" << r.out;
            const std::string says = std::string(k.says) == "@size" ? std::to_string(view.width()) + " by " +
                                                                          std::to_string(view.height())
                                                                    : k.says;
            EXPECT_NE(r.out.find(says), std::string::npos) << k.reader << " " << file << "\n" << r.out;
        } else {
            // The as-is graph file: the display list (it begins 0x81 0x84) and the close byte.
            std::ifstream in(file, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            ASSERT_GT(bytes.size(), 3u);
            EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x81);
            EXPECT_EQ(static_cast<unsigned char>(bytes.back()), 15);
        }
    }
}

// A graph saved through the panel as its graph file, under a name typed: the next Save As
// proposes that name in that folder, and the graph's text typed in several languages reaches the
// EPS file the panel writes as Ghostscript shows it (the letters Latin-1 has, a "?" a column for
// one it lacks).
TEST_F(GraphsSave, SaveAsProposesTheFileLastSavedAndEpsKeepsTheTitlesLetters) {
    if (!have("gs")) GTEST_SKIP() << "gs is not installed";
    // The title comes from a do-file, as the keys typed are of ASCII.
    std::ofstream(wxt::workdir() + "/title.do") << "graph7 y x, title(\"Zo\u00eb M\u00fcller caf\u00e9 \u6771 fin\")\n";
    c = wxt::draw_graph({"do title.do"});
    ASSERT_NE(c, nullptr);
    top = wxt::widget_of(c->window());
    // Each Save As: the name the panel proposed and its folder, then the type (as-is graph
    // file, EPS) and the name typed, Return.
    struct step {
        int type;
        const char* typed;
    };
    std::vector<std::pair<std::string, std::string>> proposed;
    std::string folder;
    for (const step& k : {step{0, "revenu"}, step{9, "revenu"}, step{-1, ""}}) {
        SCOPED_TRACE(std::to_string(k.type));
        bool answered = false;
        wxt::when_shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                        [&](QWidget* w) {
                            auto* d = static_cast<QFileDialog*>(w);
                            auto* field = d->findChild<QLineEdit*>("fileNameEdit");
                            ASSERT_NE(field, nullptr);
                            proposed.emplace_back(field->text().toStdString(),
                                                  d->directory().absolutePath().toStdString());
                            if (k.type < 0) {
                                wxt::x_key(0xff1b, false);   // Escape
                                answered = true;
                                return;
                            }
                            if (folder.empty()) d->setDirectory(QString::fromStdString(wxt::workdir()));
                            folder = d->directory().absolutePath().toStdString();
                            choose_type(d, k.type);
                            type_name(d, k.typed);
                            wxt::x_return(false);
                            answered = true;
                        });
        ASSERT_NO_FATAL_FAILURE(save_as(answered));
    }
    ASSERT_EQ(proposed.size(), 3u);
    EXPECT_EQ(proposed[0].first, "Graph.gph") << "a graph never saved proposes the default";
    EXPECT_EQ(proposed[1], std::make_pair(std::string("revenu.gph"), folder)) << "after the graph file was saved";
    EXPECT_EQ(proposed[2], std::make_pair(std::string("revenu.gph"), folder)) << "an EPS export is no graph file";
    ASSERT_TRUE(fs::exists(folder + "/revenu.gph"));
    const testkit::ran r = testkit::run_program(
        {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite", "-o", "-", folder + "/revenu.eps"}, true);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Zo\u00eb M\u00fcller caf\u00e9 ?? fin"), std::string::npos) << r.out;
}

// Ctrl+C and Edit > Copy: another program lists image/png among the clipboard's targets and
// reads a PNG that netpbm decodes at the graph's size, beside the PDF and the TIFF.
TEST_F(GraphsSave, CtrlCAndEditCopyPutTheGraphOnTheXClipboardAsPNGToo) {
    for (const char* tool : {"xclip", "pngtopnm", "pnmfile"})
        if (!have(tool)) GTEST_SKIP() << tool << " is not installed";
    const QSize view = static_cast<QWidget*>(winsys::qt_widget_of(c->view()->canvas()))->size();
    for (const char* how : {"ctrl+c", "Edit>Copy"}) {
        SCOPED_TRACE(how);
        QApplication::clipboard()->setText("before");
        wxt::settle(50);
        to_front();
        if (std::string(how) == "ctrl+c") {
            wxt::x_key('c', true, wxt::XMOD_CTRL);
        } else {
            ASSERT_TRUE(wxt::choose(top, how));
        }
        wxt::settle(150);
        const std::optional<QByteArray> targets = wxt::xclip_out("clipboard", "TARGETS");
        ASSERT_TRUE(targets.has_value());
        for (const char* t : {"application/pdf", "image/png", "image/tiff"})
            EXPECT_TRUE(targets->contains(t)) << t << " not in " << targets->constData();
        const std::optional<QByteArray> png = wxt::xclip_out("clipboard", "image/png");
        ASSERT_TRUE(png.has_value());
        const std::string file = wxt::workdir() + "/copied.png";
        {
            std::ofstream out(file, std::ios::binary);
            out.write(png->constData(), png->size());
        }
        const testkit::ran r = read_back("pngtopnm", file);
        EXPECT_EQ(r.status, 0) << r.out;
        const std::string size = std::to_string(view.width()) + " by " + std::to_string(view.height());
        EXPECT_NE(r.out.find(size), std::string::npos) << r.out << " (the view is " << size << ")";
        // Nothing of the copy reached the Command window.
        EXPECT_EQ(wxt::take_keys(), "");
    }
}

}  // namespace
