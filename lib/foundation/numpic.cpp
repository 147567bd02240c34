// Numeric pictures. Arithmetic is 64-bit, so every 32-bit value, the most negative included,
// has its magnitude.
#include "foundation/numpic.h"

#include <cstring>
#include <string>

namespace korva {

namespace {

bool is_blank_place(char c) { return c == 'z' || c == 'Z'; }
bool is_digit_place(char c) { return c == 'z' || c == 'Z' || c == '9'; }

struct filler {
    char sign;          // the character a sign place shows
    bool sign_placed;
};

// Fills part[0..len) with digits, walking from the left (step 1) or from the right (step -1).
// Digits are taken from the front of `digits` in walk order. Returns the digits left over.
size_t fill_part(char* part, int len, const std::string& digits, int step, filler& f) {
    size_t used = 0;
    int start = step > 0 ? 0 : len - 1;
    for (int k = 0; k < len; ++k) {
        int i = start + k * step;
        char c = part[i];
        bool used_up = used >= digits.size();
        if (is_digit_place(c)) {
            if (!used_up)
                part[i] = digits[used++];
            else
                part[i] = c == '9' ? '0' : ' ';
        } else if (c == ',') {
            int next = i + step;  // the next place on in the walk
            if (used_up && next >= 0 && next < len && is_blank_place(part[next])) part[i] = ' ';
        } else if ((c == '-' || c == '+') && !f.sign_placed && (i == 0 || i == len - 1)) {
            f.sign_placed = true;
            char shown = f.sign == '-' ? '-' : (c == '+' ? '+' : ' ');
            part[i] = ' ';
            // Float against the number: back over the blanks already filled.
            int j = i;
            while (j != start && part[j - step] == ' ') j -= step;
            part[j] = shown;
        }
    }
    return digits.size() > used ? digits.size() - used : 0;
}

}  // namespace

const char* pic_long(int64_t value, const char* picture) {
    static char result[PIC_MAX + 1];
    size_t n = 0;
    while (picture && picture[n] && n < PIC_MAX) ++n;
    if (n) memcpy(result, picture, n);
    result[n] = '\0';
    int len = static_cast<int>(strlen(result));
    char* dot = strchr(result, '.');
    int int_len = dot ? static_cast<int>(dot - result) : len;
    char* dec = dot ? dot + 1 : result + len;
    int dec_len = len - int_len - (dot ? 1 : 0);

    int ndec = 0;
    while (ndec < dec_len && is_digit_place(dec[ndec])) ++ndec;

    bool negative = value < 0;
    uint64_t mag = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(mag);
    if (static_cast<int>(digits.size()) < ndec) digits.insert(0, ndec - digits.size(), '0');
    std::string int_digits = digits.substr(0, digits.size() - ndec);
    std::string dec_digits = digits.substr(digits.size() - ndec);
    while (!dec_digits.empty() && dec_digits.back() == '0') dec_digits.pop_back();
    std::string int_walk(int_digits.rbegin(), int_digits.rend());  // lowest digit first

    filler f{negative ? '-' : ' ', false};
    fill_part(dec, dec_len, dec_digits, 1, f);
    bool fits = fill_part(result, int_len, int_walk, -1, f) == 0;

    if (negative && !f.sign_placed) {
        int i = 0;
        while (result[i] == ' ') ++i;
        if (i == 0)
            fits = false;
        else
            result[i - 1] = '-';
    }
    if (!fits && len > 0) result[0] = '?';
    return result;
}

const char* pic_int(int16_t value, const char* picture) { return pic_long(value, picture); }

}  // namespace korva
