// SPDX-License-Identifier: GPL-3.0-or-later
#include "crypto/file_request.h"

#include <memory>

#include "crypto/cipher.h"
#include "crypto/strong.h"

// Turns a user's request into one file job and the job's result into a verdict that a front end
// can act on. The mode picks the transform, RunFileJob does the work, and the kind of problem it
// returns then chooses between a plain refusal and a question to ask. The password callback is
// handed down uncalled, so a file refused by its checks costs the user no prompt.
TFileOutcome RunFileRequest(const TFileRequest& request) {
    // Without a mode, Strong: the other modes take a wrong password, or a file that is not
    // theirs, for a right one and scramble it unawares.
    const TFileMode mode = request.Mode.value_or(TFileMode::Strong);
    const auto password = [&request, mode] {
        return request.Password ? request.Password(mode) : TSecretText();
    };
    std::unique_ptr<TFileTransform> transform;
    if (mode == TFileMode::Strong) {
        transform = request.Encrypt ? StrongEncryption(password, request.Force, request.Limits)
                                    : StrongDecryption(password);
    } else {
        const unsigned flags = (request.Encrypt ? CipherEncrypt : CipherDecrypt) |
                               CipherSpeeds[mode == TFileMode::Fast ? 0 : 1];
        transform = CompatTransform(flags, [password] { return HashText(password().View()); });
    }
    const TFileJobResult result =
        RunFileJob(request.Path, *transform,
                   request.InPlaceAllowed ? TFileWriting::BesideOrInPlace : TFileWriting::Beside,
                   request.Progress);
    // The problem is copied even when the job is done, since a file written over itself still
    // carries why no copy could be made.
    TFileOutcome outcome{TFileVerdict::Refused, result.Problem, result.InPlace};
    if (result.Done) {
        outcome.Verdict = TFileVerdict::Done;
    } else if (NeedsInPlace(result.Problem.Kind)) {
        outcome.Verdict =
            mode == TFileMode::Strong ? TFileVerdict::StrongNeedsCopy : TFileVerdict::AskInPlace;
    } else if (result.Problem.Kind == TFileFailure::AlreadyStrong) {
        // A mode the user named, Strong included, leaves a NotStrong file plainly Refused.
        outcome.Verdict = TFileVerdict::AskForce;
    } else if (result.Problem.Kind == TFileFailure::NotStrong && !request.Mode) {
        outcome.Verdict = TFileVerdict::NeedsMode;
    }
    return outcome;
}

TExtraText StrongCopyAdvice(const TFileProblem& problem) {
    return problem.Kind == TFileFailure::NoCopyFolder ? TExtraText::StrongNeedsWritableFolder
                                                      : TExtraText::StrongNeedsCopy;
}
