/*
 * Fills the active playlist with songs drawn at random from a library, a panel's table or the
 * playlist itself. ShuffleFill turns the source into a TFillPlan, saves the undo copy and calls a
 * FillRandom overload: one copies the drawn rows, the other takes over a table that may be used
 * up. Both end in FillDrawn, which draws the row numbers, swaps the new table in and starts
 * playing. Tables hold their songs from row 1, so a table needs more rows than its count.
 */
#include "windows/RandomFill.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>
#include <optional>

#include "platform/win/CodePage.h"

// Called once for each fill; setting a source with a fixed seed makes the draws repeatable. It
// must not be left empty, as calling an empty std::function throws.
std::function<uint32_t()> FillSeedSource = ClockSeed;

namespace {

// Ten songs need a table of at least 11 rows, because row 0 holds none.
bool TakeFits(const masTag& rows, int32_t count, int32_t take) {
    return take >= 1 && take <= count && size_t(count) < rows.size();
}

// Unscoped, so that the names index the shares array directly; their order must match the order of
// the shares in it.
enum TShare : size_t { kLibraryShare, kRusShare, kEngShare, kActiveArtistShare, kActiveAlbumShare };

// The rows a fill is to draw from and how many it takes.
struct TFillPlan {
    // Null stands for own. A pointer to own would go stale when the plan is moved or returned.
    const masTag* rows = nullptr;  // a table of the caller's, else own
    masTag own;
    int32_t count = 0;
    int32_t take = 0;

    bool Fills() const { return TakeFits(rows ? *rows : own, count, take); }
};

// Keeps a pointer to the table and copies no rows, so the table must outlive the plan.
TFillPlan FromTable(const masTag& rows, int32_t count, double share) { return {&rows, {}, count, TakeOf(count, share)}; }

// The active library's songs, or those of its artists written in one alphabet.
TFillPlan FromLibrary(const TShuffleInputs& inputs, std::optional<TAlphabet> kind, double share) {
    TFillPlan plan;
    int32_t n = 0;
    if (inputs.ReadLibrary) inputs.ReadLibrary(plan.own, n);
    // An empty library leaves take at 0, so Fills answers false and the playlist stays as it is.
    if (n <= 0) return plan;
    plan.count = n;
    if (kind) {
        const std::vector<int32_t> selected = SelectByAlphabet(plan.own, *kind, n);
        masTag rows(selected.size() + 2);
        // The selected numbers are distinct, so each row is moved out at most once, and the old
        // table is dropped right after.
        for (size_t k = 0; k < selected.size(); ++k) rows[k + 1] = std::move(plan.own[size_t(selected[k])]);
        plan.own = std::move(rows);
        plan.count = int32_t(selected.size());
    }
    // The share counts from the rows left after the alphabet selection: 50 matching songs of 200
    // at a share of 0.1 give 5, not 20.
    plan.take = TakeOf(plan.count, share);
    return plan;
}

TFillPlan PlanOf(TShuffleSource source, const std::array<double, kShareCount>& shares, const TShuffleInputs& inputs,
                 const TPlist& playlist) {
    switch (source) {
    case TShuffleSource::Library: return FromLibrary(inputs, std::nullopt, shares[kLibraryShare]);
    case TShuffleSource::Rus: return FromLibrary(inputs, TAlphabet::Rus, shares[kRusShare]);
    case TShuffleSource::Eng: return FromLibrary(inputs, TAlphabet::Eng, shares[kEngShare]);
    case TShuffleSource::Library100: return FromLibrary(inputs, std::nullopt, 1);
    case TShuffleSource::Rus100: return FromLibrary(inputs, TAlphabet::Rus, 1);
    case TShuffleSource::Eng100: return FromLibrary(inputs, TAlphabet::Eng, 1);
    case TShuffleSource::ActiveArtist:
        if (!inputs.ArtistLineSelected || !inputs.SongRows) return {};
        return FromTable(*inputs.SongRows, inputs.SongCount, shares[kActiveArtistShare]);
    case TShuffleSource::ActiveAlbum:
        if (!inputs.AlbumSongRows) return {};
        return FromTable(*inputs.AlbumSongRows, inputs.AlbumSongCount, shares[kActiveAlbumShare]);
    case TShuffleSource::Playlist: return FromTable(playlist.Rows, playlist.Count, 1);
    case TShuffleSource::None: break;
    }
    return {};
}

bool InAlphabet(char32_t c, TAlphabet kind) { return kind == TAlphabet::Rus ? IsCyrillicLetter(c) : IsLatinLetter(c); }

// One matching letter is enough, so an artist written in both alphabets is selected for either.
// Utf8Next moves pos on, which is what ends the loop.
bool HasLetterOf(std::string_view text, TAlphabet kind) {
    for (size_t pos = 0; pos < text.size();)
        if (InAlphabet(Utf8Next(text, pos), kind)) return true;
    return false;
}

}  // namespace

uint32_t ClockSeed() {
    return static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Draws again whenever a number was already taken, so the result has no duplicates and keeps the
// draw order. Taking all rows needs many repeats near the end. With count 0 or less, take is
// clamped to 0 and Draw is not called.
std::vector<int32_t> DrawDistinct(TRandomSource& random, int32_t count, int32_t take) {
    take = std::clamp(take, 0, std::max(count, 0));
    std::vector<int32_t> drawn;
    drawn.reserve(size_t(take));
    std::vector<bool> taken(size_t(std::max(count, 0)) + 1);
    while (drawn.size() < size_t(take)) {
        const int32_t k = int32_t(random.Draw(uint32_t(count))) + 1;
        if (taken[size_t(k)]) continue;
        taken[size_t(k)] = true;
        drawn.push_back(k);
    }
    return drawn;
}

int32_t TakeOf(int32_t count, double share) {
    // Written as a negated comparison so that a NaN share also gives 0.
    if (!(share > 0) || count <= 0) return 0;
    share = std::min(share, 1.0);
    // Rounding to nine decimals removes floating-point noise before the rounding up: 100 * 0.07
    // comes out slightly above 7 and would otherwise take 8. A real fraction still rounds up, so 5
    // songs at 0.1 take 1.
    const double product = std::nearbyint(count * share * 1e9) / 1e9;
    return static_cast<int32_t>(std::ceil(product));
}

std::vector<int32_t> SelectByAlphabet(const masTag& rows, TAlphabet kind, int32_t count) {
    std::vector<int32_t> selected;
    // An empty table gives -1 here, and the loop does not run.
    count = std::min<int32_t>(count, int32_t(rows.size()) - 1);
    for (int32_t i = 1; i <= count; ++i)
        if (HasLetterOf(rows[size_t(i)][scArtist], kind)) selected.push_back(i);
    return selected;
}

// Replaces a share already in the caption: "Songs (50%)" with "30" becomes "Songs (30%)". Without
// a parenthesis the whole caption is kept and the share is appended.
std::string ShuffleCaption(std::string_view caption, std::string_view shareText) {
    std::string_view name = caption.substr(0, caption.find('('));
    if (name.size() < caption.size() && name.ends_with(' ')) name.remove_suffix(1);
    std::string text(name);
    text += " (";
    text += shareText;
    text += "%)";
    return text;
}

namespace {

// The fill itself; rowsOf(drawn) gives the new playlist's table, rows 1..take the rows drawn,
// made before the playlist changes.
template <class RowsOf>
void FillDrawn(TPlaylistModel& model, TPlaylistView& view, int32_t count, int32_t take, RowsOf rowsOf) {
    TRandomSource random(FillSeedSource());
    view.UncheckMenuItem(TPlaylistMenuItem::QuickPlay);
    // The source may be the playlist's own table, so the drawn rows must be gathered before
    // list.Rows is assigned.
    masTag filled = rowsOf(DrawDistinct(random, count, take));
    TMasPLayList& list = model.List();
    model.NoteActiveChanged();
    list.Rows = std::move(filled);
    list.Count = take;
    // The callers' TakeFits check ensures take is at least 1, so row 1 exists.
    list.Current = 1;
    model.UpdateTotalTime();
    view.ResetPlayPosition();
    view.ClearPlaylistBoxes();
    view.FillPlaylistBox(0, 1, take);
    view.PlayCurrentItem(false);
    view.ResetListScrollPositions();
}

// Rows 1..n of the table become the rows drawn, in draw order, by exchanges; the table ends
// after them with an empty row.
void MoveDrawnToFront(masTag& rows, const std::vector<int32_t>& drawn) {
    std::vector<int32_t> rowAt(rows.size()), placeOf(rows.size());  // an original row's place, and back
    std::iota(rowAt.begin(), rowAt.end(), 0);
    std::iota(placeOf.begin(), placeOf.end(), 0);
    for (size_t k = 0; k < drawn.size(); ++k) {
        // An earlier exchange may have moved the drawn row, so its present place is looked up.
        // With rows A B C and draws 3, 1, the first exchange gives C B A; row 1 is now at place 3,
        // and the second gives C A B.
        const int32_t place = int32_t(k) + 1, from = placeOf[size_t(drawn[k])], displaced = rowAt[size_t(place)];
        std::swap(rows[size_t(place)], rows[size_t(from)]);
        rowAt[size_t(from)] = displaced;
        placeOf[size_t(displaced)] = from;
        rowAt[size_t(place)] = drawn[k];
        placeOf[size_t(drawn[k])] = place;
    }
    // The cut leaves one row past the drawn ones, which may still hold a song not drawn, so it is
    // blanked. When nearly the whole table is drawn, the resize may add that row instead.
    rows.resize(drawn.size() + 2);
    rows.back() = TSongRow{};
}

}  // namespace

// Copies the drawn rows and leaves the source table unchanged, as a table that others still show
// requires.
void FillRandom(TPlaylistModel& model, TPlaylistView& view, const masTag& rows, int32_t count, int32_t take) {
    if (!TakeFits(rows, count, take)) return;
    FillDrawn(model, view, count, take, [&rows](const std::vector<int32_t>& drawn) {
        masTag filled(drawn.size() + 2);
        for (size_t k = 0; k < drawn.size(); ++k) filled[k + 1] = rows[size_t(drawn[k])];
        return filled;
    });
}

// Uses up the table, but a take that does not fit returns before any row is moved.
void FillRandom(TPlaylistModel& model, TPlaylistView& view, masTag&& rows, int32_t count, int32_t take) {
    if (!TakeFits(rows, count, take)) return;
    FillDrawn(model, view, count, take, [&rows](const std::vector<int32_t>& drawn) {
        MoveDrawnToFront(rows, drawn);
        // The captured name is a reference, so without the move the whole table would be copied.
        return std::move(rows);
    });
}

void ShuffleFill(TPlaylistModel& model, TPlaylistView& view, TShuffleSource source,
                 std::array<double, kShareCount>& shares, const TShuffleInputs& inputs) {
    // The cap is written back to the caller's shares, even when nothing is filled afterwards.
    for (double& share : shares) share = std::min(share, 1.0);
    TFillPlan plan = PlanOf(source, shares, inputs, model.List());
    // Checked before SaveUndo, so a source with nothing to give makes no undo copy and does not
    // reset the position.
    if (!plan.Fills()) return;
    TMasPLayList& list = model.List();
    list.RestartOnUndo = true;
    // Must come before the fill: for the Playlist source the fill moves the rows out of the list,
    // and the undo copy then holds the earlier order.
    model.SaveUndo();
    view.ResetPlayPosition();
    // A table of the fill's own, and the playlist's rows that the undo copy keeps, are given up.
    if (!plan.rows) FillRandom(model, view, std::move(plan.own), plan.count, plan.take);
    else if (plan.rows == &list.Rows) FillRandom(model, view, std::move(list.Rows), plan.count, plan.take);
    else FillRandom(model, view, *plan.rows, plan.count, plan.take);
}
