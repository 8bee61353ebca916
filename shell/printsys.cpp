// The printing system through libcups (printsys.h).
#include "shell/printsys.h"

#include <cups/cups.h>

namespace dorir::shell {

// Lists print queues and submits PDF jobs through libcups, keeping no state: each call asks the
// scheduler afresh, and default_print_queue searches the list that print_queues builds.
std::vector<printqueuedf> print_queues() {
    std::vector<printqueuedf> out;
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < n; i++)
        if (!dests[i].instance) out.push_back({dests[i].name, dests[i].is_default != 0});
    // The names in out are std::string copies, so they outlive this array.
    cupsFreeDests(n, dests);
    return out;
}

std::string default_print_queue() {
    for (const printqueuedf& q : print_queues())
        if (q.isdefault) return q.name;
    return "";
}

std::string print_pdf_file(const std::string& queue, const std::string& pdf, const std::string& title, int* status) {
    cups_option_t* options = nullptr;
    // The pages are already laid out: the job is the PDF as it is.
    const int n = cupsAddOption("document-format", "application/pdf", 0, &options);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.c_str(), pdf.c_str(), title.c_str(), n, options);
    cupsFreeOptions(n, options);
    // cupsPrintFile2 returns 0 on failure and a positive job id otherwise: job 42 stores status 0.
    if (status) *status = job > 0 ? 0 : static_cast<int>(cupsLastError());
    if (job > 0) return "";
    const char* why = cupsLastErrorString();
    // An empty reason would read as success to the caller, hence the fallback text.
    return why && *why ? why : "the printing system refused the job";
}

}  // namespace dorir::shell
