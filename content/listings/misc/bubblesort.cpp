/*	This program implements the bubble sort method: each time through the array the larger
	elements float to the top, until the whole array is sorted.  The variable state keeps
	track of whether the last pass through the array had to swap anything.	*/

#include <iostream.h>

// Global declarations, seen by every function in the program
char state='y';			// 'y' while the array may still be unsorted, 'n' once a pass swaps nothing
const int MAX_SIZE = 10;	// the largest data set the program can hold
int set_size = MAX_SIZE;	// a non-constant copy: the size the user chooses
int Data[MAX_SIZE];		// the data set itself

/*
	SetData asks the user for a value for each slot of the array,
	from slot 0 up to slot size - 1.
*/
void SetData(int size)
{
	for (int i = 0; i < size; i++)
	{
		cout << "Enter value for slot " << i << ": ";
		cin >> Data[i];
	}
}

/*
	DisplayDataSet prints the values of the array on one line,
	between two rules of dashes.
*/
void DisplayDataSet(int size)
{
	cout << endl;
	cout << "-----------------------------------------" << endl;

	for (int i = 0; i < size; i++)
		cout << Data[i] << " * ";

	cout << endl;
	cout << "-----------------------------------------" << endl;
}

/*
	swap exchanges two elements of the array.  The first value is kept
	in a temporary variable, so that it is not lost when it is overwritten.
*/
void swap(int first, int second)
{
	int temp = Data[first];

	Data[first] = Data[second];
	Data[second] = temp;
}

/*
	BubbleSort makes passes over the array, comparing each pair of neighbours.
	When the second element of a pair is smaller than the first, the two are
	swapped, so the larger one moves up.  The passes go on for as long as a
	pass has swapped something: a pass without a swap means the array is sorted.
*/
void BubbleSort(int size)
{
	while (state == 'y')
	{
		// assume the array is sorted until a swap proves otherwise
		state = 'n';

		for (int i = 0; i < size - 1; i++)
		{
			// is the second element of the pair smaller than the first?
			if (Data[i + 1] < Data[i])
			{
				swap(i, i + 1);
				state = 'y';	// something moved, so another pass is needed
			}
		}
	}
}

void main()
{
	// Ask how many values to sort
	cout << "Choose Data Size" << endl;
	cin >> set_size;

	// The array has only MAX_SIZE slots, so keep the size between 1 and MAX_SIZE
	if (set_size > MAX_SIZE)
		set_size = MAX_SIZE;
	if (set_size < 1)
		set_size = 1;

	// Fill the array, show it, sort it and show it again
	SetData(set_size);
	DisplayDataSet(set_size);
	cout << endl;
	cout << "Sorting data set..." << endl;
	BubbleSort(set_size);
	DisplayDataSet(set_size);
}
