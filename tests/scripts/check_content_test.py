#!/usr/bin/env python3
"""The rules of scripts/check-content that content engineers rely on: syllables, reading grades and
the storyboard format, each as a table of cases."""
import copy
import importlib.machinery
import importlib.util
import json
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "check-content"
_loader = importlib.machinery.SourceFileLoader("check_content", str(SCRIPT))
_spec = importlib.util.spec_from_loader("check_content", _loader)
check = importlib.util.module_from_spec(_spec)
_loader.exec_module(check)


class Syllables(unittest.TestCase):
    def test_words(self):
        lCases = {
            "a": 1, "the": 1, "money": 2, "coin": 1, "coins": 1, "banknote": 2, "make": 1, "notes": 1,
            "saved": 1, "needed": 2, "wanted": 2, "boxes": 2, "prices": 2, "table": 2, "little": 2,
            "whole": 1, "free": 1, "goes": 1, "buying": 2, "being": 2, "piano": 3, "radio": 3,
            "idea": 3, "create": 2, "science": 2, "family": 3, "currency": 3, "interest": 3,
            "Grandma": 2, "Ruvi": 2, "don't": 1, "you": 1, "yes": 1, "piggy": 2, "bank": 1,
            "savings": 2, "value": 2, "special": 2, "cash": 1, "machine": 2, "receipt": 2,
        }
        for lWord, lExpected in lCases.items():
            with self.subTest(lWord):
                self.assertEqual(check.Syllables(lWord), lExpected)

    def test_one_emoji(self):
        for lText, lExpected in {"🐷": True, "👍🏽": True, "🇯🇵": True, "1️⃣": True, "👩‍👧": True, "☀️": True,
                                 "👧👦": False, "girl": False, "🇯": False, "": False, "a🐷": False}.items():
            with self.subTest(lText):
                self.assertEqual(check.IsOneEmoji(lText), lExpected)

    def test_numbers_are_said(self):
        self.assertEqual(check.Words("10 + 5 = 15"), ["ten", "five", "fifteen"])
        self.assertEqual(check.Words("a 120 note"), ["a", "one", "hundred", "twenty", "note"])
        self.assertEqual(check.Words("👩 Mum's grown-up"), ["Mum's", "grown", "up"])


class Grades(unittest.TestCase):
    def test_texts(self):
        lCases = [
            # text, sentences (None: counted), lowest, highest
            ("The cat sat on the mat.", None, -1.5, -1.4),  # 6 words, 6 syllables: 2.34 + 11.8 - 15.59
            ("Tap the coin.", None, -3.0, -2.0),
            ("A shiny hologram. A pencil line. A folded corner", 3, 4.0, 6.0),
            ("Which currency do many countries in Europe share?", None, 6.0, 7.5),
        ]
        for lText, lSentences, lLow, lHigh in lCases:
            with self.subTest(lText):
                lGrade = check.Grade(lText, lSentences)
                self.assertGreaterEqual(lGrade, lLow)
                self.assertLessEqual(lGrade, lHigh)

    def test_a_text_without_words_has_no_grade(self):
        self.assertIsNone(check.Grade("🪙 💶"))

    def test_sentences_end_at_stops_but_not_at_decimal_points(self):
        self.assertEqual(check.Sentences("It costs 2.50. Pay now! Why?"), 3)
        self.assertEqual(check.Sentences("No stop at the end"), 1)


def Scene(aId, aWords=40, **aFields):
    lScene = {"mId": aId, "mCaption": "A banknote has two sides",
              "mNarration": " ".join(["word"] * aWords),
              "mPictures": [{"mEmoji": "👧", "mX": 0.25, "mY": 0.5, "mLabel": "Ruvi"},
                            {"mNote": 20, "mX": 0.6, "mY": 0.5, "mToX": 0.7, "mToSize": 0.4}]}
    lScene.update(aFields)
    return lScene


GOOD = {"mEpisode": "E02", "mTitle": "What is on a banknote?",
        "mScenes": [Scene(f"scene-{lIndex}") for lIndex in range(7)]}


def Broken(aChange):
    lBoard = copy.deepcopy(GOOD)
    aChange(lBoard)
    return lBoard


def Picture(aIndex, **aFields):
    def Change(aBoard):
        aBoard["mScenes"][0]["mPictures"][aIndex].update(aFields)
    return Change


class Storyboards(unittest.TestCase):
    def Check(self, aBoard):
        check.problems.clear()
        check.hints.clear()
        with tempfile.TemporaryDirectory() as lFolder:
            lFile = Path(lFolder) / "E02.json"
            lFile.write_text(json.dumps(aBoard, ensure_ascii=False), encoding="utf-8")
            lIds = check.CheckStoryboard(lFile, "E02", "What is on a banknote?", check.Reading())
        return lIds, list(check.problems)

    def test_a_good_storyboard_passes_and_gives_its_scene_ids(self):
        lIds, lProblems = self.Check(GOOD)
        self.assertEqual(lProblems, [])
        self.assertEqual(lIds, {f"scene-{lIndex}" for lIndex in range(7)})

    def test_each_broken_rule_is_named(self):
        def Pop(aPath):
            def Change(aBoard):
                aBoard["mScenes"][0]["mPictures"][1].pop(aPath)
            return Change

        lCases = [
            ("the episode", lambda aBoard: aBoard.update(mEpisode="E03"), "/mEpisode"),
            ("the title", lambda aBoard: aBoard.update(mTitle="Banknotes"), "/mTitle"),
            ("an unknown field", lambda aBoard: aBoard["mScenes"][0].update(mSound="x"), "/mScenes/0/mSound: unknown"),
            ("too few scenes", lambda aBoard: aBoard.update(mScenes=aBoard["mScenes"][:5]), "5 scenes"),
            ("a bad id", lambda aBoard: aBoard["mScenes"][0].update(mId="Two Sides"), "/mScenes/0/mId"),
            ("a repeated id", lambda aBoard: aBoard["mScenes"][1].update(mId="scene-0"), "earlier scene"),
            ("a long caption", lambda aBoard: aBoard["mScenes"][0].update(mCaption="one two three four five six seven eight nine ten eleven"), "/mCaption: 11 words"),
            ("no narration", lambda aBoard: aBoard["mScenes"][0].update(mNarration=""), "/mNarration: missing"),
            ("a bad colour", lambda aBoard: aBoard["mScenes"][0].update(mBackground="yellow"), "#RRGGBB"),
            ("one picture", lambda aBoard: aBoard["mScenes"][0]["mPictures"].pop(), "1 pictures"),
            ("two kinds", Picture(1, mCoin=5), "exactly one of"),
            ("no kind", Pop("mNote"), "found none"),
            ("a made-up coin", Picture(1, mNote=None, mCoin=3), "no coin"),
            ("a note of 10", Picture(1, mNote=10), "no note"),
            ("two emoji", Picture(0, mEmoji="👧👦"), "not one emoji"),
            ("a word for an emoji", Picture(0, mEmoji="girl"), "not one emoji"),
            ("no place", Pop("mX"), "/mX: missing"),
            ("off the frame", Picture(1, mToX=1.2), "/mToX: 1.2"),
            ("no size", Picture(1, mSize=0), "/mSize: 0"),
            ("gone before it comes", Picture(1, mAppear=0.6, mDisappear=0.4), "not before"),
            ("unnamed at first", Picture(0, mLabel=None), "label it \"Ruvi\""),
            ("named by another", Picture(0, mLabel="Dini"), "label it \"Ruvi\""),
            ("a thing of hers", Picture(0, mLabel="Ruvi's book"), "label it \"Ruvi\""),
            ("a currency sign", lambda aBoard: aBoard["mScenes"][0].update(mCaption="It costs $5"), "currency sign"),
            ("too short", lambda aBoard: [lScene.update(mNarration="word") for lScene in aBoard["mScenes"]], "minutes"),
            ("too long", lambda aBoard: aBoard["mScenes"][0].update(mNarration=" ".join(["word"] * 300)), "minutes"),
        ]
        for lName, lChange, lExpected in lCases:
            with self.subTest(lName):
                lBoard = Broken(lChange)
                for lScene in lBoard["mScenes"]:
                    for lPicture in lScene.get("mPictures", []):
                        for lKey in [lKey for lKey, lValue in lPicture.items() if lValue is None]:
                            del lPicture[lKey]
                _, lProblems = self.Check(lBoard)
                self.assertTrue(any(lExpected in lProblem for lProblem in lProblems), lProblems)

    def test_a_label_may_say_more_and_another_age_is_only_a_hint(self):
        lBoard = Broken(Picture(0, mLabel="Ruvi, 8"))
        lBoard["mScenes"][1]["mPictures"][0].update(mEmoji="👶", mLabel="Ruvi")
        _, lProblems = self.Check(lBoard)
        self.assertEqual(lProblems, [])
        self.assertTrue(any("Ruvi is drawn as 👧, here as 👶" in lHint for lHint in check.hints), check.hints)

    def test_not_json_is_named(self):
        check.problems.clear()
        with tempfile.TemporaryDirectory() as lFolder:
            lFile = Path(lFolder) / "E02.json"
            lFile.write_text("{\"mEpisode\": ", encoding="utf-8")
            self.assertEqual(check.CheckStoryboard(lFile, "E02", "", check.Reading()), set())
        self.assertIn("not readable JSON", check.problems[0])


class Questions(unittest.TestCase):
    def test_reasons_and_scenes_are_problems_once_the_storyboard_is_written(self):
        lQuestion = {"mQuestion": "What is a coin?", "mAnswer1": "Money", "mAnswer2": "A stone", "mAnswer3": "A cake",
                     "mValidAnswerID": 0, "mReason": "Because a coin is money.", "mScene": "coins"}
        lCases = [
            ({}, []),
            ({"mReason": ""}, ["/mReason: missing"]),
            ({"mScene": ""}, ["/mScene: missing"]),
            ({"mScene": "notes"}, ["\"notes\" is no scene"]),
        ]
        for lChange, lExpected in lCases:
            for lEpisode, lPending in (("E02", False), ("E03", True)):
                with self.subTest(change=lChange, pending=lPending):
                    check.problems.clear()
                    check.pending.clear()
                    lSaved = set(check.PENDING)
                    check.PENDING.clear()
                    check.PENDING.update({"E03"})
                    try:
                        check.CheckQuiz(lEpisode, "quiz", [dict(lQuestion, **lChange)] * 8, lEpisode, {"coins"},
                                        check.Reading())
                    finally:
                        check.PENDING.clear()
                        check.PENDING.update(lSaved)
                    lFound = [lProblem for lProblem in check.problems if "mReason" in lProblem or "mScene" in lProblem]
                    lNotes = [lNote for lNote in check.pending if "mReason" in lNote or "mScene" in lNote]
                    lGot = lNotes if lPending else lFound
                    self.assertEqual(len(lGot), 8 * len(lExpected))
                    for lText in lExpected:
                        self.assertTrue(all(lText in lProblem for lProblem in lGot), lGot)
                    if lPending:
                        self.assertEqual(lFound, [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
