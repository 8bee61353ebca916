// The printing system: the queues of the CUPS scheduler (the one CUPS_SERVER names, else the
// system's) and print jobs handed to one of them as PDF files.
#pragma once
#include <string>
#include <vector>

namespace dorir::shell {

struct printqueuedf {
    std::string name;       // the queue's name
    bool isdefault = false; // the scheduler's default queue
};

// The queues the scheduler offers, in its order; none when no scheduler answers.
std::vector<printqueuedf> print_queues();
// The default queue's name ("" when there is none).
std::string default_print_queue();
// Hands a PDF file to the queue as a job titled title. "" when the scheduler took it, else
// the scheduler's reason; *status (may be null) gets the scheduler's status code.
std::string print_pdf_file(const std::string& queue, const std::string& pdf, const std::string& title, int* status);

}  // namespace dorir::shell
