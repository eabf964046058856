/*
	Gets the: lowest, highest, average, sum...
	The user enters names and ages until he types end. The program
	then shows the average age, the lowest age and the highest age.
*/

#include <iostream>
#include <string>
using namespace std;

// Everything is declared globally, above main.
const int MAX=100;              // the arrays hold at most 100 people
/*
	A constant cannot change while the program runs, but it can be used
	like any variable. This ordinary copy of it could be changed later.
*/
int maxPeople=MAX;
int ages[MAX];                  // the age of each person
string names[MAX];              // the name of each person (parallel to ages)
string sentinel;                // the loop stops when this reads "end"
int counter=0;                  // how many people were entered
int sum=0;                      // the sum of all the ages
int highest=0;                  // the highest age so far
int lowest=100;                 // the lowest age so far
string highestName;             // the name that goes with the highest age
string lowestName;              // the name that goes with the lowest age
int average;                    // the average age, a whole number

void main()
{
	while (sentinel != "end" && counter < maxPeople)
	{
		cout << "Enter name" << endl;
		cin >> names[counter];
		cout << "Enter age" << endl;
		cin >> ages[counter];

		// keep the highest and the lowest age with their names (the first person sets both)
		if (counter == 0 || ages[counter] > highest)
		{
			highest = ages[counter];
			highestName = names[counter];
		}
		if (counter == 0 || ages[counter] < lowest)
		{
			lowest = ages[counter];
			lowestName = names[counter];
		}

		sum += ages[counter];   // add the age to the sum
		counter++;              // one more person entered

		cout << "Press any character to continue? (end to quit) ";
		cin >> sentinel;
	}

	average = sum / counter;    // both are int, so the average is a whole number

	cout << endl;
	cout << "The average age  is: " << average << endl;
	cout << "The lowest age is: " << lowest << " (" << lowestName << ")" << endl;
	cout << "The highest age is: " << highest << " (" << highestName << ")" << endl;
}
