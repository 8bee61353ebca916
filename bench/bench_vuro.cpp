// Speed of Vuro: the virtual machine on loops of scalar arithmetic (a compiled function
// real scalar f(real scalar n) that sums i for i = 1 to n in a for loop, the same loop typed at
// the prompt, where its names are globals, and a function summing i*i), and the operators on
// large matrices (x :* x :+ 1 and x :/ 3 over x = 1::n, and the product of two 1000 x 1000
// matrices). With the word numeric, the numeric built-ins instead: element-wise functions,
// sums and extremes of x = n uniforms, column and row sums of a 1000 x (n / 1000) matrix X, n
// uniforms and normals, and a 5000 x 5000 matrix of zeros. With the word engine, the engine and
// string built-ins: copies of n observations of ten doubles out of and into the dataset and
// the column sums of a view onto them, strupper, substr, subinstr, strpos and regexm over n
// strings of 20 bytes, order of an n x 2 matrix, and sprintf in a loop of 100,000 values.
// With the word files, the file built-ins: fputmatrix and fgetmatrix of a 2000 x 2000 real
// matrix, fput and fget of n lines of 40 bytes (a function looping over the lines), and
// fputmatrix and fgetmatrix of a string column of n elements, in a temporary directory. The
// statements run through the command loop as typed. Each benchmark runs several times; the time of every run is printed in
// milliseconds, one line per benchmark:
//   name ms ms ms ...
// Usage: dorir_bench_vuro [n] [runs] [numeric | engine | files]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/platform.h"
#include "engine/data/memory.h"
#include "engine/kernel/kernel.h"
#include "commands/seams.h"
#include "engine/kernel/seams.h"
#include "engine/kernel/startup.h"
#include "engine/output/kdm.h"
#include "engine/parse/tokenizer.h"

using namespace dorir;

static int command(const std::string& line) {
    std::snprintf(console, static_cast<size_t>(conslen), "%s", line.c_str());
    settok(console);
    doreq();
    kdmflush(kdm_reswin);
    return globalrc;
}

static double timed(const std::string& line) {
    auto t0 = std::chrono::steady_clock::now();
    int rc = command(line);
    auto t1 = std::chrono::steady_clock::now();
    if (rc) {
        std::fprintf(stderr, "%s: r(%d)\n", line.c_str(), rc);
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

static int nullrtn(void*, const tpldf*, int) { return 0; }

int main(int argc, char** argv) {
    const std::string n = argc > 1 ? argv[1] : "1e7";
    const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
    install_commands();
    install_engine();
    dorir_console = 1;
    init_tmp();
    kdm_reswin = kdmopen();
    kdm_cur = kdm_reswin;
    kdmset_user(kdm_reswin, nullrtn, nullptr);
    startoptsdf opts{};
    sinit(&opts);
    if (news_alloc()) return 1;
    struct bench {
        const char* name;
        std::string statement;
        std::vector<double> ms;
    };
    std::vector<bench> benches;
    const std::string set = argc > 3 ? argv[3] : "";
    if (set == "engine") {
        // n observations of ten doubles; n strings of 20 bytes; n x 2 keys with ties; 1e5 values.
        const long obs = static_cast<long>(std::atof(n.c_str()));
        if (news_realloc(static_cast<u64>(obs) * 88u + (32u << 20))) return 1;
        if (command("set obs " + std::to_string(obs))) return 1;
        for (int v = 1; v <= 10; v++)
            if (command("generate double x" + std::to_string(v) + " = runiform()")) return 1;
        if (command("vuro: D = kv_data(., .); S = subinstr(strofreal(uniform(" + n + ", 1), \"%20.18f\"), \"1\", \"a\")"))
            return 1;
        if (command("vuro: K = floor(uniform(" + n + ", 2) :* 100); y = uniform(100000, 1)")) return 1;
        benches = {
            {"data", "vuro: D = kv_data(., .)", {}},
            {"store", "vuro: kv_store(., ., D)", {}},
            {"viewsum", "vuro: V = .; kv_view(V, ., .); c = colsum(V)", {}},
            {"strupper", "vuro: T = strupper(S)", {}},
            {"substr", "vuro: T = substr(S, 3, 5)", {}},
            {"subinstr", "vuro: T = subinstr(S, \"a\", \"b\")", {}},
            {"strpos", "vuro: p = strpos(S, \"a2\")", {}},
            {"regexm", "vuro: p = regexm(S, \"a2\")", {}},
            {"order", "vuro: p = order(K, (1, -2))", {}},
            {"sprintf", "vuro: for (i = 1; i <= 100000; i++) t = sprintf(\"%9.2f\", y[i])", {}},
        };
    } else if (set == "files") {
        char dir[] = "/tmp/dorir_bench_filesXXXXXX";
        if (!::mkdtemp(dir) || ::chdir(dir) != 0) return 1;
        if (command("vuro: X = uniform(2000, 2000); L = J(" + n + ", 1, \"x\" * 40); S = J(" + n +
                    ", 1, \"abcdefghij\")"))
            return 1;
        if (command("vuro: void putlines(string colvector L) { fh = fopen(\"lines.txt\", \"w\"); "
                    "for (i = 1; i <= rows(L); i++) fput(fh, L[i]); fclose(fh) }"))
            return 1;
        if (command("vuro: string colvector getlines(real scalar n) { fh = fopen(\"lines.txt\", \"r\"); "
                    "L = J(n, 1, \"\"); for (i = 1; i <= n; i++) L[i] = fget(fh); fclose(fh); return(L) }"))
            return 1;
        benches = {
            {"putmatrix", "vuro: _unlink(\"X.bin\"); fh = fopen(\"X.bin\", \"w\"); fputmatrix(fh, X); fclose(fh)", {}},
            {"getmatrix", "vuro: fh = fopen(\"X.bin\", \"r\"); Y = fgetmatrix(fh); fclose(fh)", {}},
            {"putlines", "vuro: _unlink(\"lines.txt\"); putlines(L)", {}},
            {"getlines", "vuro: M = getlines(" + n + ")", {}},
            {"putstrings", "vuro: _unlink(\"S.bin\"); fh = fopen(\"S.bin\", \"w\"); fputmatrix(fh, S); fclose(fh)", {}},
            {"getstrings", "vuro: fh = fopen(\"S.bin\", \"r\"); T = fgetmatrix(fh); fclose(fh)", {}},
        };
        for (int r = 0; r < runs; r++)
            for (bench& b : benches) b.ms.push_back(timed(b.statement));
        command("vuro: _unlink(\"X.bin\"); _unlink(\"lines.txt\"); _unlink(\"S.bin\")");
        if (::chdir("/") != 0 || ::rmdir(dir) != 0) return 1;
    } else if (set == "numeric") {
        if (command("vuro: x = uniform(" + n + ", 1); X = uniform(1000, " + n + " / 1000)")) return 1;
        benches = {
            {"sqrt", "vuro: y = sqrt(x)", {}},
            {"exp", "vuro: y = exp(x)", {}},
            {"ln", "vuro: y = ln(x)", {}},
            {"normal", "vuro: y = normal(x)", {}},
            {"sum", "vuro: s = sum(x)", {}},
            {"quadsum", "vuro: s = quadsum(x)", {}},
            {"colsum", "vuro: c = colsum(X)", {}},
            {"rowsum", "vuro: c = rowsum(X)", {}},
            {"minmax", "vuro: m = minmax(x)", {}},
            {"uniform", "vuro: u = uniform(" + n + ", 1)", {}},
            {"rnormal", "vuro: u = rnormal(" + n + ", 1, 0, 1)", {}},
            {"zeros", "vuro: Z = J(5000, 5000, 0)", {}},
        };
    } else {
        if (command("vuro: real scalar f(real scalar n) { real scalar s, i; s = 0; for (i = 1; i <= n; i++) s = s + i; "
                    "return(s) }"))
            return 1;
        if (command("vuro: real scalar g(real scalar n) { real scalar s, i; s = 0; for (i = 1; i <= n; i++) s = s + i*i; "
                    "return(s) }"))
            return 1;
        if (command("vuro: x = 1::" + n + "; A = ((1::1000) * (1..1000)) :/ 1e6; B = A'"))
            return 1;
        benches = {
            {"function", "vuro: r = f(" + n + ")", {}},
            {"prompt", "vuro: s = 0; for (i = 1; i <= " + n + "; i++) s = s + i", {}},
            {"squares", "vuro: r = g(" + n + ")", {}},
            {"colonmuladd", "vuro: y = x :* x :+ 1", {}},
            {"colondiv", "vuro: y = x :/ 3", {}},
            {"product", "vuro: C = A * B", {}},
        };
    }
    if (set != "files")
        for (int r = 0; r < runs; r++)
            for (bench& b : benches) b.ms.push_back(timed(b.statement));
    for (const bench& b : benches) {
        std::printf("%s", b.name);
        for (double t : b.ms) std::printf(" %.2f", t);
        std::printf("\n");
    }
    return 0;
}
