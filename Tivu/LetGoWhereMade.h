#pragma once
// Objects of many small blocks (a toolpath layer: its moves, their instruction lists and settings) handed
// back, once their last reader is done with them, to the thread that made them, to be let go there. The C
// allocator frees a block fastest into the cache of the thread that took it from its own heap; freed on
// another thread, every block goes through that thread's cache into the heap of the maker under its lock, and
// the making threads wait on those locks while they make the next layers.
//
// Made() on the making thread, Done() on whichever thread last read the object, then Own() on a making thread
// gives what waits for it there, All() what waits anywhere (at the end, when no thread makes more). An object
// let go without Done leaves its note, which the next object made at its place replaces. MadeUnlessNoted(), on
// a thread that worked on the object later, stands in for a making nobody noted.
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tivu
{
template <class T> class LetGoWhereMade
{
public:
    using Held = std::vector<std::shared_ptr<T>>;

    void Made(T const* object)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_makers[object] = std::this_thread::get_id();
    }

    void MadeUnlessNoted(T const* object)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_makers.emplace(object, std::this_thread::get_id());
    }

    // An object never noted as made waits for All().
    void Done(std::shared_ptr<T> object)
    {
        if (!object)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        std::thread::id maker;
        if (auto const found = m_makers.find(object.get()); found != m_makers.end())
        {
            maker = found->second;
            m_makers.erase(found);
        }
        m_waiting[maker].push_back(std::move(object));
    }

    Held Own()
    {
        Held own;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (auto const found = m_waiting.find(std::this_thread::get_id()); found != m_waiting.end())
            own.swap(found->second);
        return own;
    }

    Held All()
    {
        Held all;
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& [maker, waiting] : m_waiting)
            for (auto& object : waiting)
                all.push_back(std::move(object));
        m_waiting.clear();
        return all;
    }

private:
    std::mutex m_mutex;
    std::map<T const*, std::thread::id> m_makers;
    std::map<std::thread::id, Held> m_waiting;
};
} // namespace tivu
