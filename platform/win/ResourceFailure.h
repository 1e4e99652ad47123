#pragma once
// The machine's limits as a program meets them: memory (an address-space limit, `ulimit -v`), threads, open
// files (`ulimit -n`) and the size a file may grow to (`ulimit -f`). A step the system refused what it needs
// ends with words that name the cause, never with a signal or a bare "std::bad_alloc" or "Resource
// temporarily unavailable", which say nothing to the person who set the limit.
#include <cstddef>
#include <exception>
#include <stdexcept>
#include <string>

namespace winstub
{
// A step that could not be done for want of a resource; what() is the whole text ("not enough memory to start
// a thread to draw the view").
class ResourceFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The words a person reads for a failure: "not enough memory" for memory that could not be had, "not enough
// memory to start a thread" for a thread the system would not start, "too many open files" for descriptors;
// any other failure by its own text.
std::string FailureText(std::exception const& failure);
// The same for the exception being handled (called inside a catch block).
std::string CurrentFailureText();
// Whether the failure is the system's refusal of memory, a thread or a descriptor.
bool IsResourceFailure(std::exception const& failure);

// The failure's words, and for the system's refusal of memory or a thread what was being done: "not enough
// memory while slicing the model" (a ResourceFailure's words and any other failure's say it themselves).
std::string FailureTextWhile(std::exception const& failure, std::string const& doing);

// Whether `bytes` of address space are free under the process's limit (ulimit -v): for a library that crashes
// rather than failing when its allocations are refused, asked before it is called. Without a limit there is
// always room.
bool AddressSpaceFor(std::size_t bytes);
// The size of a new thread's stack: the stack limit's, as the C library takes it.
std::size_t ThreadStackBytes();

// A program's start: a write beyond the file-size limit fails with EFBIG, which the writers report and clean
// up after like a full disk, rather than raising SIGXFSZ, which would end the program with no word and leave
// its temporary files; under an address-space limit the C allocator's thread heaps are kept to a share of it;
// and a resource failure that reaches std::terminate (out of a thread, say) ends the program with
// "PROGRAM: not enough memory" and status 1 rather than an abort. `program` names it in messages.
void PrepareForSystemLimits(char const* program);
// The name given there ("camhost", "Pyravue"); the process's own name before.
char const* ProgramName();
// Ends the program at once with "PROGRAM: TEXT" on the standard error and status 1: for a thread that cannot
// go on without what it failed to get, where unwinding further would only reach std::terminate.
[[noreturn]] void EndProgramFor(std::string const& text);
} // namespace winstub
