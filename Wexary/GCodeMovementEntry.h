#pragma once
// Moves: the abstract move with its leading entry (the parameter comment written before it) and trailing
// entry (the dwell written after it), and the five-axis move, the only concrete one.
#include "Wexary/GCodeEntry.h"

#include <memory>

class GCodeMovementEntry : public GCodeEntry
{
public:
    // Moves of a segment may share one leading entry (the unmarked copy of the segment's comment): the
    // reading does not copy it for every move.
    GCodeMovementEntry(nci_bin const& record, std::shared_ptr<GCodeEntry> leading)
        : GCodeEntry(record), m_leadingEntry(std::move(leading))
    {
    }

    void Write() override;

    virtual void Translate(VectorEnt const& offset) = 0;
    virtual double GetFeed() const = 0;
    virtual void SetFeed(double feed) = 0;
    virtual VectorEnt GetPosition() const = 0;
    virtual void SetPosition(VectorEnt const& tip) = 0;
    virtual void SetPosition(double x, double y, double z) = 0;
    virtual void SetX(double x) = 0;
    virtual void SetY(double y) = 0;
    virtual void SetZ(double z) = 0;
    virtual VectorEnt GetToolVector() const = 0;
    virtual void SetToolVector(VectorEnt const& vector) = 0;
    virtual void SetToolVector(double i, double j, double k) = 0;
    virtual void SetToolVectorI(double i) = 0;
    virtual void SetToolVectorJ(double j) = 0;
    virtual void SetToolVectorK(double k) = 0;
    virtual int SetKind30() = 0;
    virtual int SetKind20() = 0;
    virtual void SetKind40Rapid() = 0;
    virtual int SetKind40() = 0;
    virtual int GetKind() const = 0;
    virtual int GetFlags() const = 0;

    GCodeEntry* GetLeadingEntry() const { return m_leadingEntry.get(); }
    // The leading entry to change: a shared one is copied first, so that the change stays with this move.
    GCodeEntry* EditLeadingEntry();
    GCodeEntry* GetTrailingEntry() const { return m_trailingEntry.get(); }
    void SetTrailingEntry(std::unique_ptr<GCodeEntry> entry) { m_trailingEntry = std::move(entry); }
    std::unique_ptr<GCodeEntry> ReleaseTrailingEntry() { return std::move(m_trailingEntry); }
    void ResetTrailingEntry() { m_trailingEntry.reset(); }

protected:
    std::shared_ptr<GCodeEntry> m_leadingEntry;
    std::unique_ptr<GCodeEntry> m_trailingEntry;
};

class FiveAxisLinearEntry : public GCodeMovementEntry
{
public:
    // Colours of the host palette the preview draws moves in.
    static constexpr uint8_t DepositionColour = 159;
    static constexpr uint8_t RapidColour = 14;
    static constexpr uint8_t OtherColour = 88;
    static constexpr uint8_t EndColour = 222;
    static constexpr double RapidFeed = -2.0;

    explicit FiveAxisLinearEntry(nci_bin const& record, std::shared_ptr<GCodeEntry> leading = nullptr);

    std::wstring ToString() const override;
    bool FromString(std::wstring const& text) override;
    DisplaySegment GetDisplaySegment() const override;
    void WriteOwnRecord() override;

    void Translate(VectorEnt const& offset) override;
    double GetFeed() const override { return m_record.u.move.feed; }
    void SetFeed(double feed) override { m_record.u.move.feed = feed; }
    VectorEnt GetPosition() const override;
    void SetPosition(VectorEnt const& tip) override;
    void SetPosition(double x, double y, double z) override;
    void SetX(double x) override;
    void SetY(double y) override;
    void SetZ(double z) override;
    VectorEnt GetToolVector() const override;
    void SetToolVector(VectorEnt const& vector) override;
    void SetToolVector(double i, double j, double k) override;
    void SetToolVectorI(double i) override;
    void SetToolVectorJ(double j) override;
    void SetToolVectorK(double k) override;
    int SetKind30() override;
    int SetKind20() override;
    void SetKind40Rapid() override;
    int SetKind40() override;
    int GetKind() const override { return m_record.u.move.kind; }
    int GetFlags() const override { return m_record.u.move.flags; }

    VectorEnt GetAxisPoint() const;
    double GetToolVectorLength() const { return m_toolVectorLength; }
    uint8_t GetColour() const { return m_colour; }

private:
    void SetAxisPoint(VectorEnt const& axis);

    double m_toolVectorLength = 0.0;
    uint8_t m_colour = DepositionColour;
};
